// What the sound core asks of the front end.
#pragma once

/// Registers the real-time output device "dx".
void sound_init_dx_device();

/// Makes the pacing restart its schedule at the next frame.
void vsync_sync_reset();

/// Tells the pacing that real time has passed without emulation.
void vsync_suspend_speed_eval();
