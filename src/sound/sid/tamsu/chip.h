// The cycle-exact SID: three voices, the filter and the board's output stage, all in integer
// arithmetic. It knows cycles and registers, and nothing of sample rates or of the machine.
#pragma once

#include "sound/sid/registers.h"
#include "sound/sid/tamsu/envelope.h"
#include "sound/sid/tamsu/external_filter.h"
#include "sound/sid/tamsu/filter.h"
#include "sound/sid/tamsu/wave.h"

#include <array>
#include <cstdint>

struct tamsu_voice_t {
    tamsu_waveform_generator_t wave;
    tamsu_envelope_generator_t envelope;
};

struct tamsu_chip_t {
    /// Makes a chip fresh from reset. Without `filters` it has neither filter nor output stage.
    tamsu_chip_t(sid_model_t model, bool filters);

    // The voices point at each other.
    tamsu_chip_t(const tamsu_chip_t&) = delete;
    tamsu_chip_t& operator=(const tamsu_chip_t&) = delete;

    std::array<tamsu_voice_t, sid_voice_count> voices;
    tamsu_filter_t filter;
    tamsu_external_filter_t external_filter;

    uint8_t bus_value = 0; ///< The last byte written, which lingers on the chip's data bus.
    int32_t bus_value_lifetime = 0;

    combined_waveforms_t combined;
};

void tamsu_chip_write(tamsu_chip_t& chip, uint8_t reg, uint8_t value);

/// Reads a register. One that cannot be read gives what is left on the data bus.
uint8_t tamsu_chip_read(const tamsu_chip_t& chip, uint8_t reg);

/// Advances by `cycles`, if there are any.
void tamsu_chip_clock_delta(tamsu_chip_t& chip, int32_t cycles);

/// Gives the level at the audio output.
int16_t tamsu_chip_output(const tamsu_chip_t& chip);
