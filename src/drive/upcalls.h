// What the drives ask of the computer and the front end.

#pragma once

#include <array>

/// Pulses the FLAG input of the computer's CIA2: a drive's handshake on the parallel cable.
void cia2_set_flag();

enum class drive_led_color_t { red, green };

/// Says which drives the status bar shows (bit 0 for the first, bit 1 for the second), and the
/// colours of their LEDs. It may be called before there is a window.
void ui_enable_drive_status(int enabled, const std::array<drive_led_color_t, 2>& led_colors);

/// Shows a drive's LED, which is on unless `state` is 0.
void ui_display_drive_led(int dnr, int state);

/// Shows the track under a drive's head. `base` + `dnr` is what the drive calls itself: 8 and 9
/// for two units, 0 and 1 for the mechanisms of a dual drive.
void ui_display_drive_track(int dnr, int base, double track);

/// Asks whether a disk image is to be extended to 40 tracks.
bool ui_extend_image_dialog();
