// The serial bus between the computer and the true drives.
//
// ATN, CLK and DATA are open-collector lines: a line is high only while nobody pulls it low. The
// drives catch up with the computer before it changes or reads a line, so that neither side ever
// sees the other's future.

#pragma once

#include <cstdint>

struct drive_t;

/// Takes the inverted output of CIA2's port A, whose bits 3, 4 and 5 are the levels at which the
/// computer leaves ATN, CLK and DATA.
void iec_cpu_write(uint8_t levels);

/// Returns the levels of CLK in bit 6 and of DATA in bit 7; the other bits are 0.
uint8_t iec_cpu_read();

/// Takes the same byte as `iec_cpu_write` from a snapshot, without running or signalling a drive.
void iec_cpu_undump(uint8_t levels);

/// Takes the output of a drive's port B: bit 1 pulls DATA, bit 3 pulls CLK, and bit 4 is the ATN
/// acknowledge.
void iec_drive_write(const drive_t& unit, uint8_t port_b);

/// Returns the bus as a drive's port B reads it: bits 0, 2 and 7 are set while DATA, CLK and ATN
/// are low, and bits 1, 3 and 4 are those of the output register `prb`.
uint8_t iec_drive_read(uint8_t prb);

/// Forgets what a drive has put out.
void iec_drive_release(const drive_t& unit);

/// Works out the levels of the lines anew from what each side drives.
void iec_update_ports();

/// Returns the buses that the machine has: `bus_serial`, and `bus_ieee488` with that cartridge.
int iec_available_buses();
