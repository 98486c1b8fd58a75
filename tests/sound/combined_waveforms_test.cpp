#include "sound/sid/combined_waveforms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using points_t = std::map<int, int>;

/// Checks that `start` are the first positions to sound, and that `others` hold too.
void expect_points(const combined_waveform_t& table, const points_t& start,
                   const points_t& others) {
    points_t found;
    for (int position = 0; position < std::ssize(table) && found.size() < start.size();
         ++position) {
        if (table[position] != 0)
            found[position] = table[position];
    }
    EXPECT_EQ(found, start);
    for (const auto& [position, level] : others)
        EXPECT_EQ(table[position], level) << position;
}

const points_t full_end = {{4093, 255}, {4094, 255}, {4095, 255}};
const points_t full_middle = {{2045, 255}, {2046, 255}, {2047, 255}};

TEST(CombinedWaveforms, TamsuTablesPassThroughTheKnownPoints) {
    const combined_waveforms_t old = combined_waveforms_for_tamsu(sid_model_t::mos6581);
    expect_points(old.sawtooth_triangle, {{126, 3}, {127, 3}, {191, 1}},
                  {{4093, 127}, {4094, 127}, {4095, 127}});
    expect_points(old.pulse_triangle, {{509, 32}, {510, 56}, {511, 63}}, full_middle);
    expect_points(old.pulse_sawtooth, {{255, 7}, {383, 3}, {447, 3}}, {{4094, 127}, {4095, 127}});
    expect_points(old.pulse_sawtooth_triangle, {{1023, 63}, {2031, 32}, {2039, 48}},
                  {{4093, 126}, {4094, 127}, {4095, 127}});

    const combined_waveforms_t late = combined_waveforms_for_tamsu(sid_model_t::mos8580);
    expect_points(late.sawtooth_triangle, {{126, 3}, {127, 3}, {252, 7}}, full_end);
    expect_points(late.pulse_triangle, {{255, 7}, {507, 28}, {509, 60}}, full_middle);
    expect_points(late.pulse_sawtooth, {{127, 3}, {191, 1}, {255, 15}}, full_end);
    expect_points(late.pulse_sawtooth_triangle, {{1023, 31}, {2030, 32}, {2031, 112}}, full_end);
}

TEST(CombinedWaveforms, ClassicTablesPassThroughTheKnownPoints) {
    const combined_waveforms_t old = combined_waveforms_for_classic(sid_model_t::mos6581);
    expect_points(old.sawtooth_triangle, {{126, 1}, {127, 3}}, full_end);
    expect_points(old.pulse_triangle, {{123 * 8, 95}}, {});
    EXPECT_EQ(std::ranges::max(old.pulse_triangle), 254);
    EXPECT_EQ(std::ranges::max(old.pulse_sawtooth), 0);
    EXPECT_EQ(std::ranges::max(old.pulse_sawtooth_triangle), 0);

    const combined_waveforms_t late = combined_waveforms_for_classic(sid_model_t::mos8580);
    expect_points(late.pulse_triangle, {{510, 28}, {511, 63}}, {{3584, 63}, {3585, 28}, {3586, 0}});
    expect_points(late.pulse_sawtooth, {{255, 7}}, full_end);
    expect_points(late.pulse_sawtooth_triangle, {{1023, 15}}, full_end);
}

} // namespace
