// A voice's waveform generator: a 24-bit phase accumulator, a 23-bit noise register clocked by it,
// and the selector that makes a 12-bit waveform of the two. The three generators form a ring, in
// which each can be synchronised and ring-modulated by the one before it.
#pragma once

#include "sound/sid/combined_waveforms.h"
#include "sound/sid/registers.h"

#include <cstdint>

constexpr uint32_t tamsu_accumulator_mask = 0xFFFFFF;
constexpr uint32_t tamsu_accumulator_msb = 0x800000;

struct tamsu_waveform_generator_t {
    const tamsu_waveform_generator_t* sync_source = nullptr;
    tamsu_waveform_generator_t* sync_destination = nullptr;
    const combined_waveforms_t* combined = nullptr;

    uint32_t accumulator = 0;
    uint32_t shift_register = sid_noise_seed;
    bool msb_rising = false; ///< The top bit rose in the last step of synchronised clocking.

    uint32_t frequency = 0;
    uint32_t pulse_width = 0;
    uint8_t waveform = 0; ///< The waveform bits, in their place in the control register.
    bool test = false;
    bool ring_mod = false;
    bool sync = false;
};

/// Links `wave` into the ring behind `source`, and gives it its chip's combined waveforms.
void tamsu_wave_init(tamsu_waveform_generator_t& wave, tamsu_waveform_generator_t& source,
                     const combined_waveforms_t& combined);

void tamsu_wave_write_freq_lo(tamsu_waveform_generator_t& wave, uint8_t value);
void tamsu_wave_write_freq_hi(tamsu_waveform_generator_t& wave, uint8_t value);
void tamsu_wave_write_pw_lo(tamsu_waveform_generator_t& wave, uint8_t value);
void tamsu_wave_write_pw_hi(tamsu_waveform_generator_t& wave, uint8_t value);
void tamsu_wave_write_control_reg(tamsu_waveform_generator_t& wave, uint8_t value);

/// Counts the cycles until the accumulator's top bit changes. The frequency must not be 0.
uint32_t tamsu_wave_cycles_to_msb_change(const tamsu_waveform_generator_t& wave);

/// Restarts the sync destination if it is due. It is called for all three generators after all
/// three were clocked.
void tamsu_wave_synchronize(tamsu_waveform_generator_t& wave);

/// Gives the top eight bits of the waveform, which for voice 3 are the register OSC3.
uint8_t tamsu_wave_read_osc(const tamsu_waveform_generator_t& wave);

/// Advances by `cycles`, with the result of as many single cycles.
inline void tamsu_wave_clock(tamsu_waveform_generator_t& wave, uint32_t cycles) {
    constexpr uint32_t noise_clock_bit = 1 << 19;
    constexpr uint32_t shift_register_mask = 0x7FFFFF;

    const uint32_t previous = wave.accumulator;
    const uint32_t next = wave.test ? previous : previous + cycles * wave.frequency;
    wave.accumulator = next & tamsu_accumulator_mask;

    // Each rising edge of bit 19 shifts the noise register.
    const auto edges_up_to = [](uint32_t phase) { return (phase + noise_clock_bit) >> 20; };
    for (uint32_t edges = edges_up_to(next) - edges_up_to(previous); edges > 0; --edges) {
        const uint32_t feedback = (wave.shift_register >> 22 ^ wave.shift_register >> 17) & 1;
        wave.shift_register = (wave.shift_register << 1 & shift_register_mask) | feedback;
    }
}

/// Advances as `tamsu_wave_clock` does, and notes whether the top bit rose, which only matters
/// while a generator is synchronised.
inline void tamsu_wave_clock_synchronized(tamsu_waveform_generator_t& wave, uint32_t cycles) {
    const uint32_t previous = wave.accumulator;
    tamsu_wave_clock(wave, cycles);
    wave.msb_rising = (~previous & wave.accumulator & tamsu_accumulator_msb) != 0;
}

/// Gives the 12-bit waveform.
inline uint32_t tamsu_wave_output(const tamsu_waveform_generator_t& wave) {
    constexpr uint32_t all_bits = 0xFFF;

    const uint32_t sawtooth = wave.accumulator >> 12;
    const auto pulse = [&] { return wave.test || sawtooth >= wave.pulse_width ? all_bits : 0; };
    const auto triangle = [&] {
        // The top bit turns the ramp round. Ring modulation lets the source's top bit do so too.
        const uint32_t modulator = wave.ring_mod ? wave.sync_source->accumulator : 0;
        const bool falling = (wave.accumulator ^ modulator) & tamsu_accumulator_msb;
        return (falling ? ~wave.accumulator : wave.accumulator) >> 11 & all_bits;
    };

    switch (wave.waveform) {
    case sid_triangle: return triangle();
    case sid_sawtooth: return sawtooth;
    case sid_pulse: return pulse();
    case sid_noise: return sid_noise_output(wave.shift_register) << 4;
    case sid_sawtooth | sid_triangle: return wave.combined->sawtooth_triangle[sawtooth] << 4;
    case sid_pulse | sid_triangle:
        return wave.combined->pulse_triangle[triangle() >> 1] << 4 & pulse();
    case sid_pulse | sid_sawtooth: return wave.combined->pulse_sawtooth[sawtooth] << 4 & pulse();
    case sid_pulse | sid_sawtooth | sid_triangle:
        return wave.combined->pulse_sawtooth_triangle[sawtooth] << 4 & pulse();
    default: return 0; // No waveform, or noise with another, which pulls its every bit down.
    }
}
