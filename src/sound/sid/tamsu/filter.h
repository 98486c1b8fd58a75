// The SID's filter and mixer. The filter is a loop of two integrators, which gives the high-pass,
// band-pass and low-pass signals at once. The mixer adds the chosen ones to the voices that go
// round the filter, and multiplies by the master volume.
#pragma once

#include "sound/sid/registers.h"

#include <array>
#include <cstdint>

/// The mixer's level at silence. The volume scales it too, so a program can play samples by
/// writing them to the volume register.
constexpr int32_t tamsu_mixer_offset = 0x3000;

struct tamsu_filter_t {
    bool enabled = true; ///< Without the filter, the voices are only mixed.

    uint32_t cutoff = 0;
    uint8_t routing = 0;
    uint8_t mode = 0; ///< The mode bits, in their place in the register.
    bool voice3_off = false;
    int32_t volume = 0;

    int32_t w0 = 0;        ///< The cutoff's angle per cycle, times 2^20.
    int32_t inverse_q = 0; ///< The damping, times 2^10.

    int32_t high_pass = 0;
    int32_t band_pass = 0;
    int32_t low_pass = 0;
    int32_t unfiltered = 0;
};

/// Puts the filter in the state it has with all its registers at 0.
void tamsu_filter_init(tamsu_filter_t& filter, bool enabled);

void tamsu_filter_write_fc_lo(tamsu_filter_t& filter, uint8_t value);
void tamsu_filter_write_fc_hi(tamsu_filter_t& filter, uint8_t value);
void tamsu_filter_write_res_filt(tamsu_filter_t& filter, uint8_t value);
void tamsu_filter_write_mode_vol(tamsu_filter_t& filter, uint8_t value);

/// Integrates over `cycles`, which must be few for the loop to stay stable.
inline void tamsu_filter_clock(tamsu_filter_t& filter, int32_t cycles,
                               std::array<int32_t, sid_voice_count> voices) {
    const auto routed = [&](int voice) { return (filter.routing >> voice & 1) != 0; };

    // Voice 3's switch lies in the path round the filter, not in the one through it.
    if (filter.voice3_off && !routed(2))
        voices[2] = 0;
    filter.unfiltered = voices[0] + voices[1] + voices[2];
    if (!filter.enabled)
        return;

    int32_t input = 0;
    for (int voice = 0; voice < sid_voice_count; ++voice)
        input += routed(voice) ? voices[voice] : 0;
    filter.unfiltered -= input;

    // The scale of 2^20 is taken out in two goes, so that the products fit 32 bits.
    const int32_t angle = cycles * filter.w0 >> 6;
    filter.low_pass -= angle * filter.band_pass >> 14;
    filter.band_pass -= angle * filter.high_pass >> 14;
    filter.high_pass = input + (filter.band_pass * filter.inverse_q >> 10) - filter.low_pass;
}

/// Gives the mixer's output.
inline int32_t tamsu_filter_output(const tamsu_filter_t& filter) {
    int32_t filtered = 0;
    switch (filter.mode) {
    case sid_low_pass: filtered = filter.low_pass; break;
    case sid_band_pass: filtered = filter.band_pass; break;
    case sid_high_pass: filtered = filter.high_pass; break;
    case sid_low_pass | sid_band_pass: filtered = (filter.low_pass + filter.band_pass) >> 1; break;
    case sid_low_pass | sid_high_pass: filtered = (filter.low_pass + filter.high_pass) >> 1; break;
    case sid_band_pass | sid_high_pass:
        filtered = (filter.band_pass + filter.high_pass) >> 1;
        break;
    case sid_low_pass | sid_band_pass | sid_high_pass:
        filtered = (filter.low_pass + filter.band_pass + filter.high_pass) / 3;
        break;
    default: break;
    }
    return -(filter.unfiltered - filtered + tamsu_mixer_offset) * filter.volume;
}
