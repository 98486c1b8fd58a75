/*
 * Fills the tables once for a chip model, scaling the eight-bit combined waveforms to 15 bits; the
 * pulsed tables keep their zeroed first half as the silent period.
 */
#include "sound/sid/classic/wave_tables.h"

#include "services/bytes.h"
#include "sound/sid/combined_waveforms.h"

fast_sid_wave_tables_t::fast_sid_wave_tables_t(sid_model_t model) {
    const combined_waveforms_t combined = combined_waveforms_for_classic(model);
    const auto widen = [](uint8_t level) { return u16(level << 7); };

    for (size_t position = 0; position < fast_sid_period; ++position) {
        const size_t ramp = position << 4;
        // Inverting the ramp makes it fall: position 2048 gives 32768, whose low 16 bits inverted
        // are 32767, and position 4095 gives 15.
        triangle[position] = u16(position < fast_sid_period / 2 ? ramp : ~ramp);
        sawtooth[position] = u16(position << 3);
        sawtooth_triangle[position] = widen(combined.sawtooth_triangle[position]);

        const size_t high = fast_sid_period + position;
        pulse[high] = fast_sid_wave_peak;
        pulse_triangle[high] = widen(combined.pulse_triangle[position]);
        pulse_sawtooth[high] = widen(combined.pulse_sawtooth[position]);
        pulse_sawtooth_triangle[high] = widen(combined.pulse_sawtooth_triangle[position]);
    }
}
