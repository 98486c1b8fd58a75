// The classic engine's filter: two integrators in floating point, stepped once a sample. Each voice
// has a pair of its own, and goes in and comes out as a signed byte.
#pragma once

#include "sound/sid/registers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

struct fast_sid_integrators_t {
    float low = 0;
    float ref = 0;
};

struct fast_sid_filter_t {
    uint8_t routing = 0;
    uint8_t mode = 0; ///< The mode bits, in their place in the register.
    float coefficient = 0;
    float damping = 0;
    std::array<fast_sid_integrators_t, sid_voice_count> integrators{};

    // The coefficient for each cutoff value, and the damping for each resonance value.
    std::array<float, sid_cutoff_count> cutoffs{};
    std::array<float, sid_cutoff_count> band_pass_cutoffs{};
    std::array<float, 16> dampings{};
};

/// Builds the tables for a sample rate.
void fast_sid_init_filter(fast_sid_filter_t& filter, int sample_rate);

/// Takes over the filter's registers. A change of mode empties the integrators.
void fast_sid_filter_update(fast_sid_filter_t& filter, const sid_registers_t& registers);

/// Takes one sample of `voice` through the filter.
inline int fast_sid_filter_step(fast_sid_filter_t& filter, int voice, int sample) {
    const auto limit = [](float value) {
        return static_cast<int>(std::clamp<float>(value, INT8_MIN, INT8_MAX));
    };
    if (filter.mode == 0)
        return 0;

    auto& [low, ref] = filter.integrators[voice];
    const auto input = static_cast<float>(sample);
    if (filter.mode == sid_high_pass)
        low = static_cast<float>(low + ref * filter.coefficient * 0.1);
    else
        low += ref * filter.coefficient;
    ref += filter.coefficient * (input - low - ref * filter.damping);

    switch (filter.mode) {
    case sid_low_pass:
    case sid_low_pass | sid_band_pass: return limit(low);
    case sid_band_pass: return limit(ref - 0.25F * low);
    case sid_high_pass: {
        const int eighth = sample / 8;
        return limit(ref - static_cast<float>(eighth));
    }
    case sid_high_pass | sid_band_pass: return limit(input - low);
    default: // The high-pass with the low-pass: a notch.
        return limit(input - std::floor(std::trunc(input - low) / 2));
    }
}

/// Rounds to 0 what has died away to far below anything audible. Left alone it would shrink into
/// the denormal numbers, on which the host computes very slowly.
void fast_sid_filter_settle(fast_sid_filter_t& filter);
