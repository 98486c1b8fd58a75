// Assembles instructions, written as the disassembler shows them, straight into a memory space. In
// assembly mode every line typed is one instruction.

#pragma once

#include "monitor/opcodes.h"
#include "monitor/space.h"

#include <cstdint>
#include <optional>
#include <string>

/// An instruction as it was typed. Its mode is what the operand looks like, and so never relative.
struct mon_instruction_t {
    std::string mnemonic;
    addr_mode_t mode = ADDR_MODE_IMPLIED;
    uint16_t value = 0;
};

void mon_begin_assembly(mon_address_t address);
void mon_end_assembly();

/// Returns where the next instruction goes, or nothing outside assembly mode.
std::optional<mon_address_t> mon_asm_address();

/// Writes an instruction at the assembly address and moves that and the dot behind it. One that
/// does not exist is reported, and changes nothing.
void mon_assemble_one(const mon_instruction_t& instruction);
