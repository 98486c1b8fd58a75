// Shows 6502 code, one instruction a line, with labels in place of the addresses that have one.

#pragma once

#include "monitor/space.h"

#include <cstdint>
#include <string>

/// Returns the bytes, the mnemonic and the operand of an instruction that lies at this address.
std::string mon_format_instruction(mon_address_t address, uint8_t opcode, uint8_t byte1,
                                   uint8_t byte2);

/// Prints the instruction at an address, below its label if it has one, and returns its length.
int mon_disassemble_one(mon_address_t address);

/// Lists a range, and leaves the dot behind the last instruction shown.
void mon_disassemble_range(const mon_bounds_t& bounds);
