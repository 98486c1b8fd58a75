/*
 * Translates a voice's registers into the few fields that the per-sample code reads: a phase step,
 * a pointer into the wave tables and a mask for ring modulation. The pointers refer to the
 * caller's tables, which must outlive the oscillator's use of them. An update leaves the phase and
 * noise register running unless the test bit or a mix with noise resets them.
 */
#include "sound/sid/classic/oscillator.h"

#include "services/bytes.h"
#include "sound/sid/warnings.h"

namespace {

void select_waveform(fast_sid_oscillator_t& oscillator, fast_sid_voice_registers_t registers,
                     const fast_sid_wave_tables_t& tables) {
    const uint8_t control = registers[sid_control];
    const uint16_t* const silence = tables.pulse.data();
    // Lies between 1 and 4096, so a whole period from here stays inside the double-length tables.
    // For the plain pulse, a width of 1024 gives 3072: the first 1024 positions are silent and the
    // other 3072 high.
    const uint32_t window = fast_sid_period - fast_sid_pulse_width(registers);
    const auto combine_with_pulse = [&](const auto& table, sid_warning_t warning) {
        oscillator.wave_table = &table[window];
        oscillator.wave_offset = window << 20;
        sid_warn(warning);
    };

    oscillator.wave_offset = 0;
    switch (control & sid_waveform_mask) {
    case 0: oscillator.wave_table = silence; break;
    case sid_triangle: oscillator.wave_table = tables.triangle.data(); break;
    case sid_sawtooth: oscillator.wave_table = tables.sawtooth.data(); break;
    case sid_noise: oscillator.wave_table = nullptr; break;
    case sid_pulse:
        // The test bit holds the pulse high.
        oscillator.wave_table = &tables.pulse[control & sid_test ? fast_sid_period : window];
        break;
    case sid_sawtooth | sid_triangle:
        oscillator.wave_table = tables.sawtooth_triangle.data();
        sid_warn(sid_warning_t::combined_waveforms);
        break;
    case sid_pulse | sid_triangle:
        combine_with_pulse(tables.pulse_triangle, sid_warning_t::pulse_with_triangle);
        break;
    case sid_pulse | sid_sawtooth:
        combine_with_pulse(tables.pulse_sawtooth, sid_warning_t::pulse_with_sawtooth);
        break;
    case sid_pulse | sid_sawtooth | sid_triangle:
        combine_with_pulse(tables.pulse_sawtooth_triangle, sid_warning_t::combined_waveforms);
        break;
    default:
        // Another waveform pulls down the noise register's bits, until the test bit seeds it again.
        oscillator.wave_table = silence;
        // The feedback is an exclusive or of the register's own bits, so once all are 0 no shift
        // can bring one back.
        oscillator.noise_register = 0;
        break;
    }
}

/// Ring modulation works on the triangle, wherever that is heard.
bool is_ring_modulated(uint8_t control, sid_model_t model) {
    // These combinations play tables of zeros, which the ring mask would turn into full-level
    // output during half of the source's period.
    const bool silent =
        (control & sid_noise) ||
        ((control & sid_pulse) && (control & sid_sawtooth) && model == sid_model_t::mos6581);
    return (control & sid_ring_mod) && (control & sid_triangle) && !silent;
}

} // namespace

uint32_t fast_sid_pulse_width(fast_sid_voice_registers_t registers) {
    return (registers[sid_pw_hi] & 0x0F) << 8 | registers[sid_pw_lo];
}

void fast_sid_oscillator_update(fast_sid_oscillator_t& oscillator,
                                fast_sid_voice_registers_t registers, uint32_t speed_factor,
                                const fast_sid_wave_tables_t& tables, sid_model_t model) {
    const uint8_t control = registers[sid_control];

    oscillator.sync = control & sid_sync;
    if (oscillator.sync)
        sid_warn(sid_warning_t::hard_sync);

    // The factor of 256 in `speed_factor` stretches a 24-bit phase to 32 bits. Frequency 4096 at
    // 22 cycles per sample gives 4096 * 5632, a period of about 186 samples.
    oscillator.step = word(registers[sid_freq_lo], registers[sid_freq_hi]) * speed_factor;
    // This has to follow the step's calculation, which it overrides, and precede the choice of
    // waveform, which may clear the freshly seeded noise register.
    if (control & sid_test) {
        oscillator.step = 0;
        oscillator.accumulator = 0;
        oscillator.noise_register = sid_noise_seed;
    }

    select_waveform(oscillator, registers, tables);

    oscillator.ring_mask = is_ring_modulated(control, model) ? fast_sid_wave_peak : 0;
    if (oscillator.ring_mask != 0)
        sid_warn(sid_warning_t::ring_modulation);
}
