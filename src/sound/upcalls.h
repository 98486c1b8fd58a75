// What the sound core and the SID ask of the board and the front end.
#pragma once

/// Lets the VIC-II's raster alarms run up to a SID access. `cycles` is the number of write cycles
/// with which the instruction ends, and 0 for a read.
void machine_handle_pending_alarms(int cycles);

/// Registers the real-time output device "dx".
void sound_init_dx_device();

/// Makes the pacing restart its schedule at the next frame.
void vsync_sync_reset();

/// Tells the pacing that real time has passed without emulation.
void vsync_suspend_speed_eval();

/// Brings the menus' check marks in line with the settings.
void ui_update_menus();
