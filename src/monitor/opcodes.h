// The names and addressing modes of the 256 opcodes, as the assembler and the disassembler use
// them. Both come from the processor's own opcode map.

#pragma once

#include "core/cpu6502_map.h"

#include <cstdint>

struct opcode_info_t {
    const char* mnemonic; ///< Three or four capital letters.
    addr_mode_t mode;
};

const opcode_info_t& opcode_get_info(uint8_t opcode);

/// Returns the length of an instruction in this mode, its opcode included.
int opcode_mode_length(addr_mode_t mode);
