// The sound core and the SID without the rest of the machine: the test moves the CPU's clock.
#pragma once

#include "core/clk.h"
#include "services/resources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

using samples_t = std::vector<int16_t>;
using stores_t = std::vector<std::pair<int, int>>;

class sound_rig_t : public testing::Test {
protected:
    static constexpr int rate = 44100;

    /// Switches sound on, at `rate`, into a device that appends to `captured`.
    sound_rig_t();

    static void set(const std::string& name, const resource_value_t& value);

    /// Writes registers, all in the present cycle.
    static void store(const stores_t& stores);

    /// Runs frames that are held to real time, by the virtual clock.
    static void run_frames(int frames, int relative_speed = 100);

    /// Runs for a while, to the cycle.
    static void run_seconds(double seconds);

    /// Gives what a freshly opened engine makes of these stores in that time.
    static samples_t play(const stores_t& stores, double seconds = 0.25);

    static inline samples_t captured;
};

/// Measures the amplitude of one frequency.
double amplitude_at(std::span<const int16_t> samples, double hertz, int rate = 44100);

/// Measures the frequency of a waveform that crosses its middle upward once a period.
double pitch_of(std::span<const int16_t> samples, int rate = 44100);
