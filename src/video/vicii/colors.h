// The VIC-II's sixteen colours. The chip knows no red, green and blue: it puts out a luminance
// level and a colour carrier of some phase, and what they look like is up to the screen.
#pragma once

#include "video/palette.h"

#include <array>

inline constexpr std::array<const char*, 16> vic_ii_color_names = {
    "Black",       "White",       "Red",        "Cyan",       "Purple",    "Green",
    "Blue",        "Yellow",      "Orange",     "Brown",      "Light Red", "Dark Gray",
    "Medium Gray", "Light Green", "Light Blue", "Light Gray",
};

/// How a screen is adjusted. The initial values give the default palette.
struct vic_ii_screen_t {
    /// The levels of black and of white, from 0 to 1.
    double black_level = 0.0;
    double white_level = 1.0;
    /// The strength of the colours; 0 gives shades of grey.
    double saturation = 1.0;
    /// A value above 1 darkens the middle tones, and one below brightens them.
    double gamma = 1.15;
    /// How strongly the phosphor glows red, green and blue.
    std::array<double, 3> phosphor = {1.0, 1.0, 1.0};
};

/// Returns the colours as that screen shows them.
palette_t vic_ii_compute_palette(const vic_ii_screen_t& screen);
