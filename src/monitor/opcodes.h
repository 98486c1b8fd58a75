// The names and addressing modes of the 256 opcodes of the NMOS 6502, the undocumented ones
// included. The assembler and the disassembler both work from this table.

#pragma once

#include <cstdint>

enum addr_mode_t {
    ADDR_MODE_IMPLIED,
    ADDR_MODE_ACCUMULATOR,
    ADDR_MODE_IMMEDIATE,
    ADDR_MODE_ZERO_PAGE,
    ADDR_MODE_ZERO_PAGE_X,
    ADDR_MODE_ZERO_PAGE_Y,
    ADDR_MODE_ABSOLUTE,
    ADDR_MODE_ABSOLUTE_X,
    ADDR_MODE_ABSOLUTE_Y,
    ADDR_MODE_ABS_INDIRECT,
    ADDR_MODE_INDIRECT_X,
    ADDR_MODE_INDIRECT_Y,
    ADDR_MODE_RELATIVE,
};

struct opcode_info_t {
    const char* mnemonic; ///< Three or four capital letters.
    addr_mode_t mode;
};

const opcode_info_t& opcode_get_info(uint8_t opcode);

/// Returns the length of an instruction in this mode, its opcode included.
int opcode_mode_length(addr_mode_t mode);
