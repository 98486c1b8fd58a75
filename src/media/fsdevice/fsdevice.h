// The file-system device: a host directory that answers as a disk drive. Host files appear under
// their own names and P00 containers under their Commodore names; channel 15 takes CD, MD, RD,
// scratch and rename. The emulated program can reach nothing outside the unit's directory.
#pragma once

#include <string>

bool fsdevice_init_resources();
bool fsdevice_init_cmdline_options();

/// Puts the device on the bus as a unit from 8 to 11.
void fsdevice_attach(int unit);

/// Closes the unit's host files, as another device is about to take its place.
void fsdevice_detach(int unit);

/// Removes every file that is still being written as the program ends, since the program that
/// wrote it has not closed it.
void fsdevice_shutdown();

/// Serves a unit from another directory, starting at its top.
void fsdevice_set_directory(const std::string& directory, int unit);
