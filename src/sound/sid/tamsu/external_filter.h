// The output stage on the computer's board: a low-pass at 16 kHz, and a high-pass at 16 Hz that
// takes the mixer's offset away.
#pragma once

#include "sound/sid/tamsu/filter.h"

#include <cstdint>

struct tamsu_external_filter_t {
    bool enabled = true;
    int32_t low_pass = 0;
    int32_t high_pass = 0;
    int32_t output = 0;
};

/// Integrates the mixer's output `input` over `cycles`, which must be few.
inline void tamsu_external_filter_clock(tamsu_external_filter_t& filter, int32_t cycles,
                                        int32_t input) {
    // The corners' angles per cycle, times 2^20.
    constexpr int64_t low_pass_w0 = 104858;
    constexpr int64_t high_pass_w0 = 105;

    if (!filter.enabled) {
        // With no high-pass to find the offset, take away the one at full volume.
        filter.output = input + tamsu_mixer_offset * sid_volume_mask;
        return;
    }
    filter.output = filter.low_pass - filter.high_pass;
    filter.low_pass +=
        static_cast<int32_t>((cycles * low_pass_w0 >> 8) * (input - filter.low_pass) >> 12);
    filter.high_pass += static_cast<int32_t>(cycles * high_pass_w0 * filter.output >> 20);
}
