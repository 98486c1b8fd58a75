// The classic engine computes the SID sample by sample rather than cycle by cycle: fast, and close
// in pitch and timbre without being exact. A store only marks what it changes; the work is done at
// the start of the next batch of samples.
//
// The prefix `fast_sid_` of the engine's names is its own name, meant as it stands.
#pragma once

#include "core/clk.h"
#include "sound/sid/classic/envelope.h"
#include "sound/sid/classic/filter.h"
#include "sound/sid/classic/oscillator.h"
#include "sound/sid/classic/wave_tables.h"
#include "sound/sid/setup.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

struct fast_sid_voice_t {
    fast_sid_oscillator_t oscillator;
    fast_sid_envelope_t envelope;
    bool changed = true;       ///< A register was written since the last batch.
    bool gate_changed = false; ///< One of those stores changed the gate bit.
};

struct fast_sid_state_t {
    /// Opens the engine on the registers of `setup`.
    explicit fast_sid_state_t(const sid_setup_t& setup);

    // The voices point into the tables.
    fast_sid_state_t(const fast_sid_state_t&) = delete;
    fast_sid_state_t& operator=(const fast_sid_state_t&) = delete;

    sid_model_t model;
    bool filters_enabled;
    uint32_t speed_factor; ///< The cycles per sample, times 256.
    sid_registers_t registers;

    std::array<fast_sid_voice_t, sid_voice_count> voices{};
    int volume = 0;
    bool voice3_on = true;
    bool filter_changed = true;

    uint8_t bus_value = 0; ///< The last byte written, which fades from the chip's data bus.
    clk_t bus_clk = 0;     ///< When it was written.

    fast_sid_rates_t rates;
    fast_sid_filter_t filter;
    fast_sid_wave_tables_t wave_tables;
};

void fast_sid_calculate_samples(fast_sid_state_t& sid, std::span<int16_t> samples);
void fast_sid_store(fast_sid_state_t& sid, uint8_t reg, uint8_t value);
uint8_t fast_sid_read(fast_sid_state_t& sid, uint8_t reg);

/// Describes the mixer and each voice in a line of text.
std::string fast_sid_dump_state(const fast_sid_state_t& sid);
