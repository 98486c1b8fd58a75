// True drive emulation: units 8 and 9 run a DOS ROM on their own 6502.
//
// This is what the board, the monitor and the front end use of the drives. A drive never runs by
// itself. It catches up with the computer whenever the computer touches a line that it can see,
// and once a frame. What the lower layers call is declared in their upcalls.h.
//
// A `dnr` is a drive number: 0 for unit 8, and 1 for unit 9.

#pragma once

#include "core/clk.h"
#include "core/monitor_interface.h"
#include "drive/model.h"
#include "services/snapshot.h"

bool drive_init_resources();
bool drive_init_cmdline_options();

/// Sets up both units, loads the DOS ROMs and switches on the units that are to run. A unit whose
/// ROM is missing does not run, and leaves its work to the virtual drive.
void drive_init();

/// Resets both drives, as the reset line of the bus does when the computer is reset.
void drive_reset();

/// Lets the drives finish their work, and saves the tracks under the heads if they have been
/// written to. This may ask the user whether to extend an image.
void drive_write_back_tracks();

/// Updates the status bar and lets the drives catch up. Call it once a frame.
void drive_vsync_hook();

/// Tells the drives that the computer's clock has been set back by `sub` cycles, which may be 0,
/// and keeps their own clocks from overflowing. Call it once a frame.
void drive_prevent_clk_overflow(clk_t sub);

/// Tells whether a type can be chosen for a unit: its bus is there and its ROM was found.
bool drive_check_type(int type, int dnr);

/// Returns the monitor's view of a unit, which is valid whether or not the unit runs.
monitor_interface_t& drive_monitor_interface(int dnr);

/// Writes the modules of the virtual and the true drives.
bool drive_write_snapshot_module(snapshot_t& snapshot, snapshot_extras_t extras);

/// Reads them back. A snapshot without true drives switches true drive emulation off.
bool drive_read_snapshot_module(snapshot_t& snapshot);

/// Reading a snapshot puts a disk that stays in its unit in again, as if it were new, and turns
/// its surface afresh from the image. For a snapshot that may be refused, this keeps each unit's
/// settings and ROM, and how its disk sits and turns, as they are now ...
void drive_keep_units();

/// ... and this, once the machine has been restored from a snapshot of itself, puts them back, the
/// disk into each unit that still holds the same surface. Either way the copy is then dropped.
void drive_put_back_units(bool put_back);
