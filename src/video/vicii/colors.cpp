#include "video/vicii/colors.h"

#include "services/bytes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

constexpr int white_luminance = 32;
constexpr int hue_steps = 16;
constexpr int max_dither = 15;

/// All colours have the same carrier amplitude, given here as a fraction of white.
constexpr double chroma_amplitude = 0.17;

struct video_signal_t {
    int luminance;
    /// The carrier's phase in sixteenths of a turn from the blue axis. Greys have no carrier.
    std::optional<int> hue;
};

/// The chip has nine luminance levels, and each between black and white serves two colours.
constexpr std::array<video_signal_t, vic_ii_color_names.size()> signals = {{
    {0, {}},  // black
    {32, {}}, // white
    {10, 5},  // red
    {20, 13}, // cyan
    {12, 2},  // purple
    {16, 10}, // green
    {8, 0},   // blue
    {24, 8},  // yellow
    {12, 6},  // orange
    {8, 7},   // brown
    {16, 5},  // light red
    {10, {}}, // dark grey
    {15, {}}, // medium grey
    {24, 10}, // light green
    {15, 0},  // light blue
    {20, {}}, // light grey
}};

/// Decodes a signal as a PAL receiver does, into red, green and blue from about 0 to 1.
std::array<double, 3> decode(const video_signal_t& signal, double saturation) {
    const double y = static_cast<double>(signal.luminance) / white_luminance;
    if (!signal.hue)
        return {y, y, y};
    const double phase = 2 * std::numbers::pi * *signal.hue / hue_steps;
    const double u = saturation * chroma_amplitude * std::cos(phase);
    const double v = saturation * chroma_amplitude * std::sin(phase);
    return {y + 1.140 * v, y - 0.395 * u - 0.581 * v, y + 2.032 * u};
}

} // namespace

palette_t vic_ii_compute_palette(const vic_ii_screen_t& screen) {
    palette_t palette = palette_create(vic_ii_color_names);
    for (int color = 0; const video_signal_t& signal : signals) {
        const std::array<double, 3> levels = decode(signal, screen.saturation);
        const auto glow = [&](int gun) {
            const double drive = std::pow(std::clamp(levels[gun], 0.0, 1.0), screen.gamma);
            const double level = std::lerp(screen.black_level, screen.white_level, drive);
            return u8(std::lround(255 * level * screen.phosphor[gun]));
        };
        palette_set_entry(palette, color++, glow(0), glow(1), glow(2),
                          u8(signal.luminance * max_dither / white_luminance));
    }
    return palette;
}
