#include "sound/sid/combined_waveforms.h"

#include <algorithm>

namespace {

constexpr int line_count = 12;
constexpr int first_output_line = 4;
constexpr unsigned all_lines = 0xFFF;
constexpr unsigned period = std::tuple_size_v<combined_waveform_t>;

/// How the twelve lines of a waveform load each other. A line that every selected waveform drives
/// high stays high only if the pull of the low lines around it is less than its strength. The unit
/// is the pull of the next line below.
struct coupling_t {
    double reach_below; ///< How much of a pull from below is left a line further on.
    double reach_above; ///< The same for a pull from above.
    double pull_above;  ///< The pull of the next line above.

    /// The strength of the lowest output line, and the linear and square terms of its change from
    /// there upward.
    std::array<double, 3> strength;

    /// The share of its pull that a line has if only one of sawtooth and triangle drives it low.
    double contested_share = 1;
};

struct chip_t {
    coupling_t sawtooth_triangle;
    coupling_t pulse_triangle;
    coupling_t pulse_sawtooth;
    coupling_t pulse_sawtooth_triangle;
};

// The numbers are fitted to known points of each waveform, and to how much of it is silent.

constexpr chip_t tamsu_6581 = {
    {0.73, 0.53, 1.13, {1.351, 0.372, -0.094}, 0.730},
    {0.93, 0.90, 1.18, {2.875, 0.076, 0.008}},
    {0.84, 0.89, 0.61, {1.937, 0.067, -0.053}},
    {0.97, 0.93, 1.02, {1.947, 0.321, -0.036}, 0.750},
};

constexpr chip_t tamsu_8580 = {
    {0.51, 0.54, 1.04, {1.255, 0.146, -0.029}, 0.975},
    {0.80, 0.77, 1.08, {1.465, 0.197, -0.004}},
    {0.75, 0.74, 0.29, {0.582, 0.044, 0.023}},
    {0.80, 0.89, 1.44, {2.312, 0.207, -0.030}},
};

constexpr chip_t classic_8580 = {
    {1.00, 0.57, 2.68, {3.980, 0.450, 0.014}, 0.950},
    {0.90, 0.96, 1.92, {4.466, 0.128, -0.022}},
    {0.87, 0.62, 1.49, {1.034, 0.600, -0.038}},
    {0.74, 0.90, 1.49, {2.105, 0.152, -0.020}, 0.895},
};

constexpr coupling_t classic_6581_pulse_triangle = {0.90, 0.65, 3.50, {3.390, 0.600, -0.080}};

/// Gives the top eight lines when the waveforms `first` and `second` are tied together.
uint8_t combine(const coupling_t& coupling, unsigned first, unsigned second) {
    const auto lowness = [&](int line) {
        const std::array share = {1.0, coupling.contested_share, 0.0};
        return share[(first >> line & 1) + (second >> line & 1)];
    };

    // What pulls at each line is handed on from neighbour to neighbour, fading as it goes.
    std::array<double, line_count> from_below{};
    std::array<double, line_count> from_above{};
    for (int up = 1; up < line_count; ++up) {
        const int down = line_count - 1 - up;
        from_below[up] = lowness(up - 1) + coupling.reach_below * from_below[up - 1];
        from_above[down] = lowness(down + 1) + coupling.reach_above * from_above[down + 1];
    }

    unsigned held = 0;
    for (int line = first_output_line; line < line_count; ++line) {
        const auto [base, linear, square] = coupling.strength;
        const int height = line - first_output_line;
        const double pull = from_below[line] + coupling.pull_above * from_above[line];
        if (pull < base + (linear + square * height) * height)
            held |= 1U << line;
    }
    return static_cast<uint8_t>((first & second & held) >> first_output_line);
}

uint8_t with_triangle(const coupling_t& coupling, unsigned position) {
    const unsigned triangle = (position < period / 2 ? position : ~position) << 1 & all_lines;
    return combine(coupling, triangle, triangle);
}

/// The sawtooth keeps the triangle from turning round, so that it becomes a sawtooth of twice the
/// frequency.
uint8_t with_both(const coupling_t& coupling, unsigned position) {
    return combine(coupling, position, position << 1 & all_lines);
}

combined_waveforms_t tabulate(const chip_t& chip) {
    combined_waveforms_t tables{};
    for (unsigned position = 0; position < period; ++position) {
        tables.sawtooth_triangle[position] = with_both(chip.sawtooth_triangle, position);
        tables.pulse_triangle[position] = with_triangle(chip.pulse_triangle, position);
        tables.pulse_sawtooth[position] = combine(chip.pulse_sawtooth, position, position);
        tables.pulse_sawtooth_triangle[position] =
            with_both(chip.pulse_sawtooth_triangle, position);
    }
    return tables;
}

} // namespace

combined_waveforms_t combined_waveforms_for_tamsu(sid_model_t model) {
    if (model == sid_model_t::mos8580)
        return tabulate(tamsu_8580);

    // The 6581's sawtooth cannot hold its top line against another waveform.
    combined_waveforms_t tables = tabulate(tamsu_6581);
    for (combined_waveform_t* table :
         {&tables.sawtooth_triangle, &tables.pulse_sawtooth, &tables.pulse_sawtooth_triangle}) {
        for (uint8_t& level : *table)
            level &= 0x7F;
    }
    return tables;
}

combined_waveforms_t combined_waveforms_for_classic(sid_model_t model) {
    combined_waveforms_t tables = tabulate(classic_8580);
    if (model == sid_model_t::mos8580)
        return tables;

    // Of this 6581's combinations with the pulse only the triangle is heard, in coarser steps. The
    // level of the first step that sounds is known, and is none that an AND can give.
    constexpr unsigned step_width = 8;
    constexpr unsigned first_audible_step = 123;
    constexpr uint8_t first_audible_level = 95;
    tables.pulse_sawtooth = {};
    tables.pulse_sawtooth_triangle = {};
    for (unsigned position = 0; position < period; ++position) {
        const unsigned step = std::min(position, period - 1 - position) / step_width;
        tables.pulse_triangle[position] =
            step == first_audible_step
                ? first_audible_level
                : with_triangle(classic_6581_pulse_triangle, step * step_width);
    }
    return tables;
}
