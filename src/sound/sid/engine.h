// The seam between the sound core and the two SID engines. The settings choose the engine when it
// opens; all else here needs it to be open.
#pragma once

#include "core/clk.h"

#include <cstdint>
#include <span>
#include <string>

/// Opens an engine on the present registers. Oscillators, envelopes and filters start from rest.
void sid_engine_open(int sample_rate, int cycles_per_second);

void sid_engine_close();

void sid_engine_calculate_samples(std::span<int16_t> samples);

/// Writes a register at the CPU's cycle. The samples due before it must have been computed.
void sid_engine_store(uint8_t reg, uint8_t value);

/// Reads a register at the CPU's cycle, on the same condition.
uint8_t sid_engine_read(uint8_t reg);

/// Tells the engine that the CPU's clock starts anew at `clk`.
void sid_engine_reset(clk_t clk);

/// Tells the engine that `amount` has been taken off the CPU's clock.
void sid_engine_prevent_clk_overflow(clk_t amount);

/// Describes the classic engine's state. The Tamsu engine has nothing to say.
std::string sid_engine_dump_state();
