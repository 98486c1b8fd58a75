// The commands that reach the disk in unit 8, through its virtual drive.

#pragma once

#include "monitor/space.h"

#include <optional>
#include <string_view>

/// Reads a sector into memory, or without an address shows it.
void mon_block_read(int track, int sector, std::optional<mon_address_t> address);

void mon_block_write(int track, int sector, mon_address_t address);

/// Runs a command as if it had been sent to channel 15. Its status stays in the drive.
void mon_disk_command(std::string_view text);
