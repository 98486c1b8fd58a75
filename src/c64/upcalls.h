// What the board asks of the front end: frame pacing and the PC's keyboard.
#pragma once

/// Register "Speed", "RefreshRate" and "WarpMode", and their options.
bool vsync_init_resources();
bool vsync_init_cmdline_options();

/// Tells the pacing how fast the machine runs, and what to call first at the end of each frame.
void vsync_init(double refresh_frequency, int cycles_per_second, void (*hook)());

/// Register "KeymapIndex" and its option.
bool kbd_init_resources();
bool kbd_init_cmdline_options();

/// Lays the C64's keys over the PC's.
void c64_kbd_init();
