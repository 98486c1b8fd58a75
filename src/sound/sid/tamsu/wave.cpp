/*
 * Links the waveform generators into their ring, merges byte writes into the 16-bit frequency and
 * 12-bit pulse width, and carries out hard sync between neighbours. The clock functions in the
 * header advance each generator and note a rising top bit, which the synchronising step then
 * reads.
 */
#include "sound/sid/tamsu/wave.h"

#include "services/bytes.h"

void tamsu_wave_init(tamsu_waveform_generator_t& wave, tamsu_waveform_generator_t& source,
                     const combined_waveforms_t& combined) {
    wave.sync_source = &source;
    source.sync_destination = &wave;
    wave.combined = &combined;
}

void tamsu_wave_write_freq_lo(tamsu_waveform_generator_t& wave, uint8_t value) {
    wave.frequency = (wave.frequency & 0xFF00) | value;
}

void tamsu_wave_write_freq_hi(tamsu_waveform_generator_t& wave, uint8_t value) {
    wave.frequency = value << 8 | (wave.frequency & 0xFF);
}

void tamsu_wave_write_pw_lo(tamsu_waveform_generator_t& wave, uint8_t value) {
    wave.pulse_width = (wave.pulse_width & 0xF00) | value;
}

void tamsu_wave_write_pw_hi(tamsu_waveform_generator_t& wave, uint8_t value) {
    wave.pulse_width = (value & 0x0F) << 8 | (wave.pulse_width & 0xFF);
}

void tamsu_wave_write_control_reg(tamsu_waveform_generator_t& wave, uint8_t value) {
    wave.waveform = value & sid_waveform_mask;
    wave.ring_mod = value & sid_ring_mod;
    wave.sync = value & sid_sync;

    // The test bit holds both registers at 0; letting go of it seeds the noise.
    const bool test = value & sid_test;
    if (test) {
        wave.accumulator = 0;
        wave.shift_register = 0;
    } else if (wave.test) {
        // `wave.test` still holds the bit of the previous write here, so it must be updated last,
        // or the release would go unseen.
        wave.shift_register = sid_noise_seed;
    }
    wave.test = test;
}

uint32_t tamsu_wave_cycles_to_msb_change(const tamsu_waveform_generator_t& wave) {
    const uint32_t distance = tamsu_accumulator_msb - wave.accumulator % tamsu_accumulator_msb;
    // The division rounds up, as a partial step does not reach the change. From 0xC00000 the
    // distance is 0x400000, which takes 1024 cycles at frequency 0x1000.
    return (distance + wave.frequency - 1) / wave.frequency;
}

void tamsu_wave_synchronize(tamsu_waveform_generator_t& wave) {
    // A generator that is itself restarted in this cycle never shows its top bit to the next.
    const bool restarted = wave.sync && wave.sync_source->msb_rising;
    // Only accumulators change here, not `msb_rising`, so the three calls may come in any order.
    if (wave.msb_rising && wave.sync_destination->sync && !restarted)
        wave.sync_destination->accumulator = 0;
}

uint8_t tamsu_wave_read_osc(const tamsu_waveform_generator_t& wave) {
    return u8(tamsu_wave_output(wave) >> 4);
}
