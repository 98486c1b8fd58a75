// The RAM expansion unit: 512 KB and a DMA controller whose registers repeat over I/O2. A transfer
// takes no time: it runs within the store that starts it. A reset of the machine does not reach it.
#pragma once

#include <cstdint>

#include "services/snapshot.h"

/// Register the setting "REU", which refuses to be switched on while a cartridge occupies the
/// port, and its options.
bool reu_init_resources();
bool reu_init_cmdline_options();

/// Tells whether the unit is switched on. While it is off it is hidden, but keeps its contents.
bool reu_enabled();

/// Opens the log.
void reu_init();

/// The registers of a unit that is switched on.
uint8_t reu_read(uint16_t address);
void reu_store(uint16_t address, uint8_t value);

/// A store to this address starts a transfer that has been waiting for it. By then the program can
/// have banked out the I/O area, and the registers with it.
constexpr uint16_t reu_trigger_address = 0xFF00;
void reu_trigger();

/// Writes the module "REU1764" if the unit is on.
bool reu_write_snapshot_module(snapshot_t& snapshot);

/// Restores the unit and switches it on. Without a module it is switched off, which is no failure;
/// an unreadable module switches it off too.
bool reu_read_snapshot_module(snapshot_t& snapshot);
