// The 6525 tri-port interface of the IEEE-488 cartridge. Port A works the bus's control lines, port
// B carries the data, and PC3 switches the cartridge's ROM. The cartridge wires none of the chip's
// interrupt pins. `tpi_read` and `tpi_store` are declared in machine/upcalls.h.
#pragma once

#include "machine/upcalls.h"

struct snapshot_t;

/// Lets go of the bus. PB, DDRA, DDRB and CR keep their values.
void tpi_reset();

/// Sets one of the interrupt inputs 0 to 4. It is asserted while its pin is low.
void tpi_set_int(int input, bool asserted);

/// Sets the level that an input is remembered to have, without an edge.
void tpi_restore_int(int input, bool high);

/// Write and read the module "TPI".
bool tpi_write_snapshot_module(snapshot_t& snapshot);
bool tpi_read_snapshot_module(snapshot_t& snapshot);
