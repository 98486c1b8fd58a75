// The classic engine's oscillator: a 32-bit phase that advances once a sample and looks up its
// waveform in a table. The noise register is shifted 16 times whenever the phase wraps; the shifts
// since then are made up for when it is read.
#pragma once

#include "sound/sid/classic/wave_tables.h"
#include "sound/sid/registers.h"

#include <cstdint>
#include <span>

struct fast_sid_oscillator_t {
    uint32_t accumulator = 0;
    uint32_t step = 0;
    uint32_t noise_register = sid_noise_seed;
    bool sync = false;

    const uint16_t* wave_table = nullptr; ///< One period of the waveform, or null for noise.
    uint32_t wave_offset = 0;             ///< Is added to the phase for the look-up.
    uint16_t ring_mask = 0; ///< Inverts the waveform during the second half of the source's period.
};

using fast_sid_voice_registers_t = std::span<const uint8_t, sid_registers_per_voice>;

uint32_t fast_sid_pulse_width(fast_sid_voice_registers_t registers);

/// Takes over a voice's registers. `speed_factor` is the cycles per sample times 256.
void fast_sid_oscillator_update(fast_sid_oscillator_t& oscillator,
                                fast_sid_voice_registers_t registers, uint32_t speed_factor,
                                const fast_sid_wave_tables_t& tables, sid_model_t model);

/// Shifts a noise register up to 16 times at once.
constexpr uint32_t fast_sid_shift_noise(uint32_t noise, uint32_t shifts) {
    const uint32_t feedback = noise >> (23 - shifts) ^ noise >> (18 - shifts);
    return noise << shifts | (feedback & ((1U << shifts) - 1));
}

/// Gives the noise register as it stands at the present phase.
inline uint32_t fast_sid_oscillator_noise(const fast_sid_oscillator_t& oscillator) {
    return fast_sid_shift_noise(oscillator.noise_register, oscillator.accumulator >> 28);
}

/// Moves the phase on by `distance` and tells whether it wrapped.
inline bool fast_sid_oscillator_advance(fast_sid_oscillator_t& oscillator, uint32_t distance) {
    oscillator.accumulator += distance;
    if (oscillator.accumulator >= distance)
        return false;
    oscillator.noise_register = fast_sid_shift_noise(oscillator.noise_register, 16);
    return true;
}

/// Starts the period anew, as hard sync does.
inline void fast_sid_oscillator_restart(fast_sid_oscillator_t& oscillator) {
    oscillator.noise_register = fast_sid_oscillator_noise(oscillator);
    oscillator.accumulator = 0;
}

/// Gives the 15-bit waveform. `source` is the oscillator that may ring-modulate this one.
inline uint32_t fast_sid_oscillator_output(const fast_sid_oscillator_t& oscillator,
                                           const fast_sid_oscillator_t& source) {
    if (!oscillator.wave_table)
        return sid_noise_output(fast_sid_oscillator_noise(oscillator)) << 7;
    const uint32_t position = (oscillator.accumulator + oscillator.wave_offset) >> 20;
    return oscillator.wave_table[position] ^ (source.accumulator >> 31) * oscillator.ring_mask;
}
