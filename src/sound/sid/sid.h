// The SID as the rest of the machine sees it: 32 registers, mirrored through $D400-$D7FF. It keeps
// the values last written, from which an engine starts when it opens, and passes every access on
// to the sound core.
#pragma once

#include "services/snapshot.h"
#include "sound/sid/registers.h"

#include <cstdint>

/// Registers "SidFilters", "SidModel" and "SidUseTamsu".
bool sid_init_resources();

/// Registers the command-line options of these settings.
bool sid_init_cmdline_options();

/// Clears every register.
void sid_reset();

/// Reads the register that `address` selects. The SID has no read without side effects.
uint8_t sid_read(uint16_t address);

/// Writes the register that `address` selects.
void sid_store(uint16_t address, uint8_t value);

/// Gives the values last written to the registers.
const sid_registers_t& sid_registers();

/// Writes the module "SID", which holds the registers and nothing of the engine's inner state.
bool sid_write_snapshot_module(snapshot_t& snapshot);

/// Reads the module "SID". On failure the registers stay as they were.
bool sid_read_snapshot_module(snapshot_t& snapshot);
