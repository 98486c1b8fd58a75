// The files that the three ROM images come from, and the checks that tell the user when an image is
// not one of those that Commodore made.

#pragma once

#include "services/log.h"

/// The log "C64MEM".
extern log_t c64mem_log;

/// Register "ChargenName", "KernalName" and "BasicName", and their options.
bool rom_init_resources();
bool rom_init_cmdline_options();

/// Powers the RAM up and loads the three images. From then on a change of name loads one anew.
bool mem_load();

/// Reports the kernal's revision and warns of an unknown sum. An image that draws no warning is
/// patched to the revision that the user asks for. The traps must be lifted.
void mem_check_kernal_rom();

/// Warns of an unknown sum.
void mem_check_basic_rom();
