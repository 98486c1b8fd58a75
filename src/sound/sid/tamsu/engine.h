// The Tamsu engine takes samples from the cycle-exact chip. It clocks the chip up to the end of
// each sample, and up to the very cycle of each register access in between.
#pragma once

#include "sound/sid/setup.h"
#include "sound/sid/tamsu/chip.h"

#include <cstdint>
#include <span>

struct tamsu_engine_state_t {
    /// Opens the engine, with a chip fresh from reset that is then given the registers.
    explicit tamsu_engine_state_t(const sid_setup_t& setup);

    tamsu_chip_t chip;
    double cycles_per_sample;

    /// When the last sample ended, in cycles from the chip's present: a fraction that carries into
    /// the next sample, less whatever register accesses have clocked since.
    double sample_position = 0;
};

void tamsu_engine_calculate_samples(tamsu_engine_state_t& engine, std::span<int16_t> samples);
void tamsu_engine_store(tamsu_engine_state_t& engine, uint8_t reg, uint8_t value);
uint8_t tamsu_engine_read(tamsu_engine_state_t& engine, uint8_t reg);
