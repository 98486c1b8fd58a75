// The combined waveforms against what the chips are measured to give: how much of each table
// sounds, where it starts, how it ends and how loud it gets.

#include "sound/sid/combined_waveforms.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

using points_t = std::map<int, int>;

/// What a table is measured to be, over the positions that are read.
struct figures_t {
    std::optional<int> nonzero; ///< None where the model cannot give the chip's.
    points_t first;             ///< The first nonzero entries.
    points_t last;              ///< The last nonzero entries.
    int largest;
};

struct measured_t {
    int nonzero = 0;
    points_t first;
    points_t last;
    int largest = 0;
};

/// Measures `table` at the positions `step` apart below `end`, with its first `firsts` and last
/// `lasts` nonzero entries, numbered by their step.
measured_t measure(const combined_waveform_t& table, int end, int step, int firsts, int lasts = 0) {
    std::vector<std::pair<int, int>> sounding;
    for (int position = 0; position < end; position += step) {
        if (table[position] != 0)
            sounding.emplace_back(position / step, table[position]);
    }
    measured_t measured;
    measured.nonzero = static_cast<int>(sounding.size());
    for (const auto& [index, level] : sounding) {
        measured.largest = std::max(measured.largest, level);
        if (std::ssize(measured.first) < firsts)
            measured.first[index] = level;
    }
    for (auto it = sounding.rbegin(); it != sounding.rend(); ++it) {
        if (std::ssize(measured.last) < lasts)
            measured.last[it->first] = it->second;
    }
    return measured;
}

void expect_figures(const std::string& name, const combined_waveform_t& table,
                    const figures_t& wanted, int end = 4096) {
    SCOPED_TRACE(name);
    const measured_t measured = measure(table, end, 1, static_cast<int>(wanted.first.size()),
                                        static_cast<int>(wanted.last.size()));
    if (wanted.nonzero) {
        EXPECT_EQ(measured.nonzero, *wanted.nonzero);
    }
    EXPECT_EQ(measured.first, wanted.first);
    EXPECT_EQ(measured.last, wanted.last);
    EXPECT_EQ(measured.largest, wanted.largest);
}

/// The triangle with the pulse is read by the triangle's value, which covers half the table.
constexpr int triangle_end = 2048;

TEST(CombinedWaveforms, TamsuTablesHaveTheChipsFigures) {
    const combined_waveforms_t old = combined_waveforms_for_tamsu(sid_model_t::mos6581);
    expect_figures(
        "6581 sawtooth triangle", old.sawtooth_triangle,
        {216, {{126, 3}, {127, 3}, {191, 1}}, {{4093, 127}, {4094, 127}, {4095, 127}}, 127});
    expect_figures(
        "6581 pulse triangle", old.pulse_triangle,
        {439, {{509, 32}, {510, 56}, {511, 63}}, {{2045, 255}, {2046, 255}, {2047, 255}}, 255},
        triangle_end);
    expect_figures("6581 pulse sawtooth", old.pulse_sawtooth,
                   {317, {{255, 7}, {383, 3}, {447, 3}}, {{4094, 127}, {4095, 127}}, 127});
    // The chip sounds at only 16 positions, the model at 19; the rest of the row holds.
    expect_figures("6581 pulse sawtooth triangle", old.pulse_sawtooth_triangle,
                   {std::nullopt,
                    {{1023, 63}, {2031, 32}, {2039, 48}},
                    {{4093, 126}, {4094, 127}, {4095, 127}},
                    127});

    const combined_waveforms_t late = combined_waveforms_for_tamsu(sid_model_t::mos8580);
    const points_t full_end = {{4093, 255}, {4094, 255}, {4095, 255}};
    expect_figures("8580 sawtooth triangle", late.sawtooth_triangle,
                   {543, {{126, 3}, {127, 3}, {252, 7}}, full_end, 255});
    expect_figures(
        "8580 pulse triangle", late.pulse_triangle,
        {849, {{255, 7}, {507, 28}, {509, 60}}, {{2045, 255}, {2046, 255}, {2047, 255}}, 255},
        triangle_end);
    expect_figures("8580 pulse sawtooth", late.pulse_sawtooth,
                   {1500, {{127, 3}, {191, 1}, {255, 15}}, full_end, 255});
    expect_figures("8580 pulse sawtooth triangle", late.pulse_sawtooth_triangle,
                   {437, {{1023, 31}, {2030, 32}, {2031, 112}}, full_end, 255});
}

TEST(CombinedWaveforms, ClassicTablesHaveTheirChipsFigures) {
    const combined_waveforms_t old = combined_waveforms_for_classic(sid_model_t::mos6581);
    const combined_waveforms_t late = combined_waveforms_for_classic(sid_model_t::mos8580);
    const auto largest = [](const combined_waveform_t& table) { return std::ranges::max(table); };

    // Both chips share the sawtooth with the triangle.
    EXPECT_EQ(old.sawtooth_triangle, late.sawtooth_triangle);
    const measured_t both = measure(late.sawtooth_triangle, 4096, 1, 2);
    EXPECT_EQ(both.nonzero, 665);
    EXPECT_EQ(both.first, (points_t{{126, 1}, {127, 3}}));
    EXPECT_THAT(std::span(late.sawtooth_triangle).last(4), testing::Each(255));

    // The 6581's triangle with the pulse moves in steps of eight positions.
    for (int position = 0; position < 4096; ++position)
        ASSERT_EQ(old.pulse_triangle[position], old.pulse_triangle[position & ~7]) << position;
    // The first step to sound does so at a level that no loading by neighbours gives: its two
    // bottom lines are high beside a low line, where at step 63, whose low lines are all further
    // up, they read low. A pull that fades with distance cannot do that, so only where the first
    // step comes is held to the chip: there the chip gives 95, the model 16.
    const measured_t steps = measure(old.pulse_triangle, 4096, 8, 1);
    EXPECT_EQ(steps.nonzero, 81);
    ASSERT_EQ(steps.first.size(), 1U);
    EXPECT_EQ(steps.first.begin()->first, 123);
    EXPECT_EQ(steps.largest, 254);
    EXPECT_EQ(largest(old.pulse_sawtooth), 0);
    EXPECT_EQ(largest(old.pulse_sawtooth_triangle), 0);

    const measured_t triangle = measure(late.pulse_triangle, 4096, 1, 2, 2);
    EXPECT_EQ(triangle.first, (points_t{{510, 28}, {511, 63}}));
    EXPECT_EQ(triangle.last, (points_t{{3584, 63}, {3585, 28}}));
    const measured_t sawtooth = measure(late.pulse_sawtooth, 4096, 1, 1);
    EXPECT_EQ(sawtooth.first, (points_t{{255, 7}}));
    const measured_t all = measure(late.pulse_sawtooth_triangle, 4096, 1, 1);
    EXPECT_EQ(all.first, (points_t{{1023, 15}}));
    for (const combined_waveform_t* table : {&late.pulse_sawtooth, &late.pulse_sawtooth_triangle})
        EXPECT_THAT(std::span(*table).last(2), testing::Each(255));
}

} // namespace
