/*
 * Prepares the coefficient and damping that `fast_sid_filter_step` uses for each sample. The
 * tables must be built for the sample rate before the first update, which looks its values up in
 * them. Settling touches only the integrators.
 */
#include "sound/sid/classic/filter.h"

#include <cmath>

void fast_sid_init_filter(fast_sid_filter_t& filter, int sample_rate) {
    // The curves are tuned for this rate and scaled to any other.
    constexpr int reference_rate = 44100;

    // The cutoff rises exponentially, over a ratio of 400, but for the band-pass in a line.
    float line = 0.002F;
    for (int value = 0; value < sid_cutoff_count; ++value) {
        const double rise = std::exp(std::log(400.0) * value / sid_cutoff_count);
        const auto cutoff = static_cast<float>((rise / 60 + 0.05) * reference_rate / sample_rate);
        // At 44100 Hz the curve starts near 0.067 and meets the upper bound once `rise` reaches
        // 57, about two thirds of the way along.
        filter.cutoffs[value] = std::clamp(cutoff, 0.01F, 1.0F);
        filter.band_pass_cutoffs[value] = line * reference_rate / static_cast<float>(sample_rate);
        line += 0.00010644531F;
    }

    // The damping falls evenly from 2 to 1.
    float damping = 2;
    for (float& entry : filter.dampings) {
        entry = damping;
        damping = static_cast<float>(damping - 1.0 / 15);
    }
    // Repeated subtraction gathers rounding errors, so the last entry is set to exactly 1.
    filter.dampings.back() = 1;
}

void fast_sid_filter_update(fast_sid_filter_t& filter, const sid_registers_t& registers) {
    filter.routing = registers[sid_res_filt] & sid_routing_mask;

    const uint8_t mode = registers[sid_mode_vol] & sid_filter_mode_mask;
    if (mode != filter.mode)
        filter.integrators = {};
    filter.mode = mode;

    const int cutoff = registers[sid_fc_hi] << 3 | (registers[sid_fc_lo] & sid_fc_lo_mask);
    filter.coefficient =
        (mode == sid_band_pass ? filter.band_pass_cutoffs : filter.cutoffs)[cutoff];
    // With a coefficient of at most 1, its product with the damping stays within 1, so the damping
    // term cannot throw `ref` past 0. Resonance 0 and a coefficient of 0.3 give 1.7.
    filter.damping =
        std::max(filter.dampings[registers[sid_res_filt] >> 4] - filter.coefficient, 1.0F);
}

void fast_sid_filter_settle(fast_sid_filter_t& filter) {
    const auto settle = [](float& value) {
        if (std::abs(value) < 1e-20F)
            value = 0;
    };
    for (fast_sid_integrators_t& integrators : filter.integrators) {
        settle(integrators.low);
        settle(integrators.ref);
    }
}
