// The SID's registers and their bits, and the few facts about the chip that both engines need.
#pragma once

#include <array>
#include <cstdint>

constexpr int sid_voice_count = 3;
constexpr int sid_register_count = 32;

using sid_registers_t = std::array<uint8_t, sid_register_count>;

enum class sid_model_t { mos6581, mos8580 };

/// The registers of one voice. Those of the next voice follow directly.
enum sid_voice_register_t : uint8_t {
    sid_freq_lo,
    sid_freq_hi,
    sid_pw_lo,
    sid_pw_hi,
    sid_control,
    sid_attack_decay,
    sid_sustain_release,
    sid_registers_per_voice,
};

/// The registers after those of the voices. Only the last four can be read.
enum sid_register_t : uint8_t {
    sid_fc_lo = sid_voice_count * sid_registers_per_voice,
    sid_fc_hi,
    sid_res_filt,
    sid_mode_vol,
    sid_pot_x,
    sid_pot_y,
    sid_osc3,
    sid_env3,
};

// The bits of a voice's control register.
constexpr uint8_t sid_gate = 0x01;
constexpr uint8_t sid_sync = 0x02;
constexpr uint8_t sid_ring_mod = 0x04;
constexpr uint8_t sid_test = 0x08;
constexpr uint8_t sid_triangle = 0x10;
constexpr uint8_t sid_sawtooth = 0x20;
constexpr uint8_t sid_pulse = 0x40;
constexpr uint8_t sid_noise = 0x80;
constexpr uint8_t sid_waveform_mask = 0xF0;

/// The bits of `sid_fc_lo` that are part of the cutoff.
constexpr uint8_t sid_fc_lo_mask = 0x07;

/// The bits of `sid_res_filt` that send a voice through the filter, from voice 1 upward.
constexpr uint8_t sid_routing_mask = 0x07;

// The bits of `sid_mode_vol`.
constexpr uint8_t sid_volume_mask = 0x0F;
constexpr uint8_t sid_low_pass = 0x10;
constexpr uint8_t sid_band_pass = 0x20;
constexpr uint8_t sid_high_pass = 0x40;
constexpr uint8_t sid_filter_mode_mask = 0x70;
constexpr uint8_t sid_voice3_off = 0x80;

constexpr int sid_cutoff_count = 2048;

/// What a potentiometer register reads with no paddle connected.
constexpr uint8_t sid_pot_unconnected = 0xFF;

/// What the 23-bit noise register holds after a reset or a pulse of the test bit.
constexpr uint32_t sid_noise_seed = 0x7FFFF8;

/// Gathers the eight taps of the noise register that drive the waveform output.
constexpr uint32_t sid_noise_output(uint32_t noise_register) {
    const auto tap = [=](int from, int to) { return (noise_register >> from & 1) << to; };
    return tap(22, 7) | tap(20, 6) | tap(16, 5) | tap(13, 4) | tap(11, 3) | tap(7, 2) | tap(4, 1) |
           tap(2, 0);
}

/// Names the voice that synchronises and ring-modulates `voice`.
constexpr int sid_source_voice(int voice) {
    return (voice + sid_voice_count - 1) % sid_voice_count;
}
