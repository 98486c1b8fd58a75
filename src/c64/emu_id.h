// The identification block at $DFA0-$DFFF, by which a program can tell that it runs on an emulator:
// its last byte flips at every read, which no memory would do.

#pragma once

#include <cstdint>

/// Register "EmuID" and its options.
bool emu_id_init_resources();
bool emu_id_init_cmdline_options();

/// Says whether the block is switched on and covers an address of the page $DF.
bool emu_id_answers(uint16_t address);

/// Reads an address for which it answers.
uint8_t emu_id_read(uint16_t address);
