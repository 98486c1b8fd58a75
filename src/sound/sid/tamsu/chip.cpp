/*
 * Runs three voices through the filter and then the external filter, and maps register accesses
 * onto them. Writes take effect at once on the chip's present state, so the caller must first
 * clock the chip up to the cycle of the access. Clocking splits the time into steps, and the
 * output is whatever level the last step left in the external filter.
 */
#include "sound/sid/tamsu/chip.h"

#include <algorithm>

namespace {

// Each write starts this count of 8192 cycles afresh.
constexpr int32_t bus_value_cycles = 0x2000;

/// The longest step over which the filters' integration stays stable.
constexpr int32_t filter_step_cycles = 8;

// Here `reg` counts from the voice's own first register, 0 to 6. The control register goes to both
// generators, as it holds the waveform bits and the gate.
void tamsu_voice_write(tamsu_voice_t& voice, int reg, uint8_t value) {
    switch (reg) {
    case sid_freq_lo: tamsu_wave_write_freq_lo(voice.wave, value); break;
    case sid_freq_hi: tamsu_wave_write_freq_hi(voice.wave, value); break;
    case sid_pw_lo: tamsu_wave_write_pw_lo(voice.wave, value); break;
    case sid_pw_hi: tamsu_wave_write_pw_hi(voice.wave, value); break;
    case sid_control:
        tamsu_wave_write_control_reg(voice.wave, value);
        tamsu_envelope_write_control_reg(voice.envelope, value);
        break;
    case sid_attack_decay: tamsu_envelope_write_attack_decay(voice.envelope, value); break;
    case sid_sustain_release: tamsu_envelope_write_sustain_release(voice.envelope, value); break;
    default: break;
    }
}

/// Gives the waveform, centred on 0, times the envelope.
int32_t tamsu_voice_output(const tamsu_voice_t& voice) {
    // At envelope 255, a wave output of 0 gives -2048 * 255 >> 7 = -4080, and one of 0xFFF gives
    // 4077.
    constexpr int32_t wave_centre = 0x800;
    const int32_t wave = static_cast<int32_t>(tamsu_wave_output(voice.wave)) - wave_centre;
    return wave * voice.envelope.envelope_counter >> 7;
}

/// Clocks the oscillators in stretches that end wherever one of them may restart another.
void clock_synchronized_oscillators(tamsu_chip_t& chip, uint32_t cycles) {
    // Each stretch must be at least one cycle, or the loop would not end. With 8 cycles to go and
    // a top bit that changes in 3, the first stretch is 3 and the next at most 5.
    while (cycles > 0) {
        uint32_t stretch = cycles;
        for (const tamsu_voice_t& voice : chip.voices) {
            if (voice.wave.sync_destination->sync && voice.wave.frequency != 0)
                stretch = std::min(stretch, tamsu_wave_cycles_to_msb_change(voice.wave));
        }
        // All oscillators advance before any is synchronised, so that each is compared with the
        // others at the same cycle.
        for (tamsu_voice_t& voice : chip.voices)
            tamsu_wave_clock_synchronized(voice.wave, stretch);
        for (tamsu_voice_t& voice : chip.voices)
            tamsu_wave_synchronize(voice.wave);
        cycles -= stretch;
    }
}

// The filter takes the voices' levels once, after they have moved, and holds them for the whole
// step.
void clock_step(tamsu_chip_t& chip, int32_t cycles) {
    auto& [first, second, third] = chip.voices;

    // These two loops run for every few cycles. Written out for each of the three voices, they
    // reach each voice's fields at fixed places and spare a tenth of the step.
#pragma GCC unroll 3
    for (tamsu_voice_t& voice : chip.voices)
        tamsu_envelope_clock(voice.envelope, cycles);

    // A single sync bit sends all three voices down the slower path, since the source must stop at
    // the same cycles as the voice it restarts.
    if (first.wave.sync || second.wave.sync || third.wave.sync) {
        clock_synchronized_oscillators(chip, cycles);
    } else {
#pragma GCC unroll 3
        for (tamsu_voice_t& voice : chip.voices)
            tamsu_wave_clock(voice.wave, cycles);
    }

    tamsu_filter_clock(
        chip.filter, cycles,
        {tamsu_voice_output(first), tamsu_voice_output(second), tamsu_voice_output(third)});
    tamsu_external_filter_clock(chip.external_filter, cycles, tamsu_filter_output(chip.filter));
}

} // namespace

tamsu_chip_t::tamsu_chip_t(sid_model_t model, bool filters)
    : external_filter{.enabled = filters}, combined(combined_waveforms_for_tamsu(model)) {
    // Voice 0 takes voice 2 as its source, voice 1 takes 0 and voice 2 takes 1. The tables in
    // `combined` are complete by now, as members are initialised before the body runs.
    for (int voice = 0; voice < sid_voice_count; ++voice)
        tamsu_wave_init(voices[voice].wave, voices[sid_source_voice(voice)].wave, combined);
    tamsu_filter_init(filter, filters);
}

void tamsu_chip_write(tamsu_chip_t& chip, uint8_t reg, uint8_t value) {
    chip.bus_value = value;
    chip.bus_value_lifetime = bus_value_cycles;

    switch (reg) {
    case sid_fc_lo: tamsu_filter_write_fc_lo(chip.filter, value); break;
    case sid_fc_hi: tamsu_filter_write_fc_hi(chip.filter, value); break;
    case sid_res_filt: tamsu_filter_write_res_filt(chip.filter, value); break;
    case sid_mode_vol: tamsu_filter_write_mode_vol(chip.filter, value); break;
    default:
        // Register 11 is 11 / 7 = 1 and 11 % 7 = 4, the control register of the second voice.
        // Registers from `sid_pot_x` up change only the bus value.
        if (reg < sid_fc_lo) {
            tamsu_voice_write(chip.voices[reg / sid_registers_per_voice],
                              reg % sid_registers_per_voice, value);
        }
        break;
    }
}

uint8_t tamsu_chip_read(const tamsu_chip_t& chip, uint8_t reg) {
    switch (reg) {
    case sid_pot_x:
    case sid_pot_y: return sid_pot_unconnected;
    case sid_osc3: return tamsu_wave_read_osc(chip.voices[2].wave);
    case sid_env3: return chip.voices[2].envelope.envelope_counter;
    default: return chip.bus_value_lifetime > 0 ? chip.bus_value : 0;
    }
}

void tamsu_chip_clock_delta(tamsu_chip_t& chip, int32_t cycles) {
    if (cycles <= 0)
        return;
    chip.bus_value_lifetime = std::max(chip.bus_value_lifetime - cycles, 0);

    // With the filter on, 20 cycles run as steps of 8, 8 and 4. Otherwise one step covers them
    // all.
    const int32_t step = chip.filter.enabled ? filter_step_cycles : cycles;
    for (; cycles > 0; cycles -= step)
        clock_step(chip, std::min(step, cycles));
}

int16_t tamsu_chip_output(const tamsu_chip_t& chip) {
    // Three voices at full volume just fill 16 bits; only a resonating filter goes beyond.
    constexpr int32_t scale = 11;
    // Clamping comes before the cast, which would wrap: 400000 / 11 = 36363 would turn into -29173
    // instead of 32767.
    return static_cast<int16_t>(
        std::clamp(chip.external_filter.output / scale, INT16_MIN, INT16_MAX));
}
