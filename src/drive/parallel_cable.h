// The parallel cable between port B of the computer's CIA2 and port A of a drive's VIA1.
//
// Its eight lines carry the AND of what the three ends put on them, and there is a handshake line
// in each direction. The drives catch up before each operation of the computer.

#pragma once

#include <cstdint>

struct drive_t;

/// Tells whether either unit has its cable switched on.
bool parallel_cable_connected();

/// Lets the units with a cable catch up, so that their handshakes have reached CIA2's FLAG input.
void parallel_cable_cpu_catch_up();

/// Puts the computer's byte on the cable. It does nothing while no unit runs.
void parallel_cable_cpu_write(uint8_t value);

/// Returns the byte on the cable, or 0 while no unit runs.
uint8_t parallel_cable_cpu_read();

/// Sends the computer's handshake to CB1 of both units' VIA1.
void parallel_cable_cpu_pulse();

/// Takes the computer's byte from a snapshot.
void parallel_cable_cpu_undump(uint8_t value);

/// Puts a drive's byte on the cable, with or without a handshake.
void parallel_cable_drive_write(const drive_t& unit, uint8_t value, bool handshake);

/// Returns the byte on the cable, with or without a handshake.
uint8_t parallel_cable_drive_read(bool handshake);
