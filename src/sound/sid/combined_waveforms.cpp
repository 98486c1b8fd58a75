#include "sound/sid/combined_waveforms.h"

#include <initializer_list>
#include <optional>

// Each waveform reaches the output through twelve bit lines, one per bit. Selecting several at once
// puts all their drivers on the same lines, and a driver that pulls a line low mostly wins over one
// that holds it high. The lines also load each other along the chip, so each line feels a pull made
// of its own lowness and that of every other line, fading with the distance at one rate upward and
// another downward. A line reads 1 only while the pull on it stays under its threshold, which
// changes with the line's height. A line that some waveforms drive low and others high is only
// partly low, the less so the more of them hold it high.
//
// Every chip has its own pulls and thresholds, and every combination of waveforms its own. The
// numbers below are fitted to where each combination is first heard on the chip, how it ends, how
// loud it gets and how much of its period sounds.

namespace {

constexpr int line_count = 12;
constexpr int first_output_line = 4;
constexpr unsigned all_lines = 0xFFF;
constexpr unsigned period = std::tuple_size_v<combined_waveform_t>;

/// How the lines load each other in one combination of waveforms on one chip. A pull is counted
/// in units of the pull of a low line just below.
struct coupling_t {
    double own;         ///< The pull of a line's own lowness.
    double above;       ///< The pull of a low line just above.
    double reach_below; ///< How much of a pull from below is left a line further on.
    double reach_above; ///< The same from above.
    double contested;   ///< How low a line stays for each waveform that drives it high.
    /// The threshold of the lowest output line, and the linear and square terms of its change
    /// with the height above it.
    std::array<double, 3> threshold;
    /// The threshold of the top line where it switches at a level of its own, off the curve of the
    /// lines under it.
    std::optional<double> top_threshold = std::nullopt;
};

/// Gives the top eight lines when the `waveforms` drive the lines together.
uint8_t combine(const coupling_t& coupling, std::initializer_list<unsigned> waveforms) {
    std::array<double, line_count> lowness{};
    for (int line = 0; line < line_count; ++line) {
        bool driven_low = false;
        double share = 1;
        for (const unsigned waveform : waveforms) {
            if (waveform >> line & 1)
                share *= coupling.contested;
            else
                driven_low = true;
        }
        if (driven_low)
            lowness[line] = share;
    }

    unsigned lines = 0;
    for (int line = first_output_line; line < line_count; ++line) {
        double pull = coupling.own * lowness[line];
        double reach = 1;
        for (int below = line - 1; below >= 0; --below, reach *= coupling.reach_below)
            pull += reach * lowness[below];
        reach = coupling.above;
        for (int above = line + 1; above < line_count; ++above, reach *= coupling.reach_above)
            pull += reach * lowness[above];

        const auto [base, linear, square] = coupling.threshold;
        const int height = line - first_output_line;
        const double threshold = line == line_count - 1 && coupling.top_threshold
                                     ? *coupling.top_threshold
                                     : base + (linear + square * height) * height;
        if (pull < threshold)
            lines |= 1U << line;
    }
    return static_cast<uint8_t>(lines >> first_output_line);
}

/// The triangle at each position of the period, rising over the first half and falling over the
/// second. Its lowest line is never driven high.
unsigned triangle(unsigned position) {
    return (position < period / 2 ? position : ~position) << 1 & all_lines;
}

/// The sawtooth keeps the triangle from turning round, so that it becomes a sawtooth of twice the
/// frequency.
unsigned doubled(unsigned position) {
    return position << 1 & all_lines;
}

/// The pulse, while high, drives every line high.
constexpr unsigned pulse = all_lines;

struct chip_t {
    coupling_t sawtooth_triangle;
    coupling_t pulse_triangle;
    coupling_t pulse_sawtooth;
    coupling_t pulse_sawtooth_triangle;
};

// Own, above, reach below, reach above, contested; threshold base, linear, square; the top line's
// own threshold where it has one.

constexpr chip_t tamsu_6581 = {
    {7.00717, 1.24218, 0.70744, 0.48182, 0.80000, {1.29560, 0.38335, -0.09507}},
    {3.59640, 1.27869, 0.93502, 0.94123, 0.98007, {3.26612, 0.09209, -0.00213}},
    {1.38975, 1.32748, 0.95540, 0.73357, 0.98652, {1.86689, 0.83213, -0.16800}},
    {8.0, 1.06, 0.985, 0.91, 0.6, {0.95, 0.148, -0.0135}},
};

constexpr chip_t tamsu_8580 = {
    {3.31455, 1.06142, 0.59351, 0.59926, 0.94464, {1.62961, 0.17475, -0.03539}},
    {10.43116, 1.02412, 0.75510, 0.74612, 0.99122, {1.24410, 0.14410, 0.004}},
    {8.55619, 1.12342, 0.97855, 0.68336, 0.75093, {1.26141, 0.36361, 0.00398}},
    // With all three waveforms the top line holds high against a pull well above the curve.
    {6.23212, 1.56861, 0.80539, 0.82576, 0.99468, {1.96425, 0.23452, -0.021}, 3.1118},
};

/// The classic engine's 6581 combines the triangle with the sawtooth as this chip does.
constexpr chip_t classic_8580 = {
    {0.76169, 15.10890, 0.71441, 0.11401, 0.98550, {1.72777, 0.60243, -0.08435}},
    {9.25098, 1.58756, 0.85824, 0.96610, 0.60876, {2.34985, 0.0067357, -0.0045}},
    {7.75926, 4.24372, 0.99312, 0.53776, 0.89353, {1.37362, 1.79135, -0.19316}},
    {5.44055, 5.40047, 0.99137, 0.87278, 0.37801, {1.52147, 0.41395, -0.07297}},
};

/// This 6581 is heard with the pulse only in the triangle, and only at every eighth position. Of
/// the numbers that make it sound where and as often as the chip does, these let the most of the
/// triangle through.
constexpr coupling_t classic_6581_pulse_triangle = {
    11.82657, 9.82435, 0.62163, 0.28757, 0.92608, {-0.53830, 1.03983, -0.12377}};
constexpr unsigned classic_6581_step = 8;

combined_waveforms_t tabulate(const chip_t& chip) {
    combined_waveforms_t tables{};
    for (unsigned position = 0; position < period; ++position) {
        tables.sawtooth_triangle[position] =
            combine(chip.sawtooth_triangle, {position, doubled(position)});
        tables.pulse_triangle[position] = combine(chip.pulse_triangle, {pulse, triangle(position)});
        tables.pulse_sawtooth[position] = combine(chip.pulse_sawtooth, {pulse, position});
        tables.pulse_sawtooth_triangle[position] =
            combine(chip.pulse_sawtooth_triangle, {pulse, position, doubled(position)});
    }
    return tables;
}

} // namespace

combined_waveforms_t combined_waveforms_for_tamsu(sid_model_t model) {
    if (model == sid_model_t::mos8580)
        return tabulate(tamsu_8580);

    // The 6581's sawtooth cannot hold its top line high against another waveform.
    combined_waveforms_t tables = tabulate(tamsu_6581);
    constexpr uint8_t below_top_line = 0x7F;
    for (combined_waveform_t* table :
         {&tables.sawtooth_triangle, &tables.pulse_sawtooth, &tables.pulse_sawtooth_triangle}) {
        for (uint8_t& level : *table)
            level &= below_top_line;
    }
    return tables;
}

combined_waveforms_t combined_waveforms_for_classic(sid_model_t model) {
    combined_waveforms_t tables = tabulate(classic_8580);
    if (model == sid_model_t::mos8580)
        return tables;

    tables.pulse_sawtooth = {};
    tables.pulse_sawtooth_triangle = {};
    for (unsigned position = 0; position < period; ++position) {
        const unsigned step = position / classic_6581_step * classic_6581_step;
        tables.pulse_triangle[position] =
            combine(classic_6581_pulse_triangle, {pulse, triangle(step)});
    }
    return tables;
}
