/*
 * Turns writes to the SID's filter registers into the coefficients and switches that the clock and
 * output functions in the header work with. A table worked out at compile time gives the frequency
 * for each cutoff value, by joining ten points with smooth cubics. A write to either cutoff
 * register merges its bits and recomputes `w0`, and one to the resonance register recomputes
 * `inverse_q`. Writes leave the integrators alone, so the signal runs on through them; only the
 * init clears it.
 */
#include "sound/sid/tamsu/filter.h"

#include <cstddef>
#include <numbers>

namespace {

struct point_t {
    double x;
    double y;
};

/// The cutoff frequency in Hz at some values of the cutoff registers.
constexpr std::array<point_t, 10> cutoff_points = {{{0, 230},
                                                    {384, 278},
                                                    {640, 500},
                                                    {768, 900},
                                                    {896, 1950},
                                                    {1024, 3200},
                                                    {1152, 3750},
                                                    {1280, 3980},
                                                    {1536, 4080},
                                                    {2047, 4100}}};

using cutoff_curve_t = std::array<int16_t, sid_cutoff_count>;

constexpr double chord_slope(size_t from, size_t to) {
    return (cutoff_points[to].y - cutoff_points[from].y) /
           (cutoff_points[to].x - cutoff_points[from].x);
}

/// At an inner point the curve runs parallel to the chord between the two neighbours. At either
/// end it has no curvature.
constexpr double slope_at(size_t point) {
    constexpr size_t last = cutoff_points.size() - 1;
    // The ends ask for an inner slope, which comes straight from a chord, so the recursion is one
    // deep. The formula is `square` in the curve below set to 0: here (3 * 0.125 - 0.421875) / 2,
    // about -0.023, an almost flat start.
    if (point == 0)
        return (3 * chord_slope(0, 1) - slope_at(1)) / 2;
    if (point == last)
        return (3 * chord_slope(last - 1, last) - slope_at(last - 1)) / 2;
    return chord_slope(point - 1, point + 1);
}

/// Joins each two points by the cubic that has their slopes.
constexpr cutoff_curve_t cutoff_curve = [] {
    cutoff_curve_t curve{};
    for (size_t left = 0; left + 1 < cutoff_points.size(); ++left) {
        const point_t start = cutoff_points[left];
        const double width = cutoff_points[left + 1].x - start.x;
        const double chord = chord_slope(left, left + 1);
        const double slope = slope_at(left);
        const double end_slope = slope_at(left + 1);
        const double square = (3 * chord - 2 * slope - end_slope) / width;
        const double cube = (slope + end_slope - 2 * chord) / (width * width);
        // The right end is included, or index 2047 would get no value. An inner point is written
        // again by the next piece, whose x of 0 gives its y exactly.
        for (int x = 0; x <= width; ++x) {
            const double hertz = ((cube * x + square) * x + slope) * x + start.y;
            curve[static_cast<size_t>(start.x) + x] = static_cast<int16_t>(hertz);
        }
    }
    return curve;
}();

void tamsu_filter_set_w0(tamsu_filter_t& filter) {
    constexpr double scale = 1.048576; // 2^20 times the microsecond that a cycle is taken to last
    // Cutoff 0 means 230 Hz, not a standstill: 2 * pi * 230 * 1.048576 gives 1515.
    filter.w0 = static_cast<int32_t>(2 * std::numbers::pi * cutoff_curve[filter.cutoff] * scale);
}

void tamsu_filter_set_q(tamsu_filter_t& filter, int resonance) {
    constexpr double flat_q = 0.707; // The highest Q without a peak at the cutoff.
    // Resonance 0 gives 1448 and 15 gives 599; less damping makes a higher peak.
    filter.inverse_q = static_cast<int32_t>(1024.0 / (resonance / 15.0 + flat_q));
}

} // namespace

void tamsu_filter_init(tamsu_filter_t& filter, bool enabled) {
    // This clears the registers and the integrators, but leaves both coefficients at 0, which is
    // not what registers at 0 stand for. Hence the two calls.
    filter = {.enabled = enabled};
    tamsu_filter_set_w0(filter);
    tamsu_filter_set_q(filter, 0);
}

void tamsu_filter_write_fc_lo(tamsu_filter_t& filter, uint8_t value) {
    filter.cutoff = (filter.cutoff & ~sid_fc_lo_mask) | (value & sid_fc_lo_mask);
    tamsu_filter_set_w0(filter);
}

void tamsu_filter_write_fc_hi(tamsu_filter_t& filter, uint8_t value) {
    // The byte supplies bits 3 to 10. With the low bits at 0, 0x80 gives 1024, which is 3200 Hz.
    filter.cutoff = value << 3 | (filter.cutoff & sid_fc_lo_mask);
    tamsu_filter_set_w0(filter);
}

void tamsu_filter_write_res_filt(tamsu_filter_t& filter, uint8_t value) {
    tamsu_filter_set_q(filter, value >> 4);
    filter.routing = value & sid_routing_mask;
}

void tamsu_filter_write_mode_vol(tamsu_filter_t& filter, uint8_t value) {
    filter.voice3_off = value & sid_voice3_off;
    filter.mode = value & sid_filter_mode_mask;
    filter.volume = value & sid_volume_mask;
}
