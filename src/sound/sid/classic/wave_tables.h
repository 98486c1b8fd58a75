// The classic engine's waveforms, as 15-bit levels over the 4096 positions of a period.
#pragma once

#include "sound/sid/registers.h"

#include <array>
#include <cstddef>
#include <cstdint>

constexpr size_t fast_sid_period = 4096;
constexpr uint16_t fast_sid_wave_peak = 0x7FFF;

struct fast_sid_wave_tables_t {
    explicit fast_sid_wave_tables_t(sid_model_t model);

    using plain_t = std::array<uint16_t, fast_sid_period>;
    plain_t triangle{};
    plain_t sawtooth{};
    plain_t sawtooth_triangle{};

    /// A period of silence followed by a period with the pulse high. A voice plays a window of one
    /// period, which its pulse width slides across the two.
    using pulsed_t = std::array<uint16_t, 2 * fast_sid_period>;
    pulsed_t pulse{};
    pulsed_t pulse_triangle{};
    pulsed_t pulse_sawtooth{};
    pulsed_t pulse_sawtooth_triangle{};
};
