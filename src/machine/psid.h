// The PSID player. In PSID mode the machine does not start BASIC: every reset puts a small driver
// and a music program into RAM, and the driver calls the program's init routine once and its play
// routine once a frame.
#pragma once

#include <string>

/// Registers "-psid" and "-tune".
bool psid_init_cmdline_options();

/// Replaces the loaded tune. A file that is no PSID file fails silently; a damaged one is logged.
bool psid_load_file(const std::string& name);

/// Puts the driver into RAM and points the CPU's vectors at it, in RAM and in the kernal image.
void psid_init_driver();

/// Puts the loaded tune, if any, and the driver's parameters into RAM.
void psid_init_tune();
