// Short 6502 programs, written out in the test that runs them.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "support/scratch.h"

struct program_t {
    uint16_t origin;
    bytes_t code;
    std::map<std::string, uint16_t> symbols;
};

/// Assembles dasm source for the given address, and throws dasm's complaint if it has one. Lines
/// may be indented freely: a label ends in ':', and a constant is "name = value". The files of
/// tests/roms can be included.
program_t assemble(const std::string& source, uint16_t origin = 0xC000);
