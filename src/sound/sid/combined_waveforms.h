// Selecting several waveforms at once ties their outputs together, bit by bit. The result is about
// their AND, but the lines also load each other, so that most bits are lost. The tables come from a
// model of that loading, described with its numbers beside it.
#pragma once

#include "sound/sid/registers.h"

#include <array>
#include <cstdint>

/// The top eight bits of the output at each of the 4096 positions of a period.
using combined_waveform_t = std::array<uint8_t, 4096>;

/// The tables with the pulse hold for the time that the pulse is high.
struct combined_waveforms_t {
    combined_waveform_t sawtooth_triangle;
    combined_waveform_t pulse_triangle;
    combined_waveform_t pulse_sawtooth;
    combined_waveform_t pulse_sawtooth_triangle;
};

/// Each engine is voiced after chips of its own, and no two chips combine waveforms quite alike.
combined_waveforms_t combined_waveforms_for_tamsu(sid_model_t model);
combined_waveforms_t combined_waveforms_for_classic(sid_model_t model);
