// What the computer's bus asks of the chips, the peripherals and the board above it.

#pragma once

#include <cstdint>
#include <string>

#include "services/snapshot.h"

/// Resets every chip and device. The CPU calls it at each of its resets.
void machine_reset();

/// Write and read a snapshot of the whole machine, between two instructions. A failed write leaves
/// an earlier file of that name as it was; a read that is refused leaves the machine as it was.
bool machine_write_snapshot(const std::string& name, snapshot_extras_t extras = {});
bool machine_read_snapshot(const std::string& name);

/// Gives a drive that skips cycles the time that it is owed. Its DOS closes a file only after the
/// computer has let go of the bus, so call this before the drive loses its disk or its state.
void drive_finish_pending_work();

/// Tells the VIC-II which 16 KB, 0 to 3, it sees from now on.
void vic_ii_set_vbank(int bank);

/// Stops the cassette deck and winds the tape to its start.
void datasette_reset();

/// Report a change of the cassette port's motor and write lines.
void datasette_set_motor(bool on);
void datasette_toggle_write_bit(bool level);

/// The registers of the IEEE-488 cartridge's TPI, which repeat every eight bytes.
uint8_t tpi_read(uint8_t address);
void tpi_store(uint8_t address, uint8_t value);

/// Tells the IEEE-488 bus whether the virtual devices answer on it.
void ieee488_set_emulation(bool on);
