/*
 * Turns a voice's envelope registers into a step and a limit, so that the clock needs only an
 * addition and a comparison for each sample. Configuring stores the rates and the sustain level,
 * and the gate call that follows turns them into movement. When the level drops below the limit,
 * the clock ends the segment here, and the phase and level decide what comes next.
 */
#include "sound/sid/classic/envelope.h"

#include <algorithm>

namespace {

using enum fast_sid_phase_t;

constexpr int32_t peak_level = 0x7FFFFFFF;
// Fifteen times this is 0x7FFFFFF8, just under the peak, so the highest sustain value still fits
// the signed level.
constexpr int32_t sustain_scale = 0x08888888;

/// The levels at which a falling envelope halves its speed.
constexpr std::array<int32_t, 6> segment_floors = {0x30000000, 0x1C000000, 0x0E000000,
                                                   0x08000000, 0x04000000, 0};

/// Sets out on the segment in which the level lies, going no lower than `floor`.
void fall(fast_sid_envelope_t& envelope, int32_t rate, int32_t floor) {
    int segment = 0;
    // The last floor is 0, which stops the search as long as the level is not negative. A level of
    // 0x20000000 gives segment 1: half the rate, down to 0x1C000000.
    while (segment_floors[segment] > envelope.level)
        ++segment;
    envelope.step = -rate >> segment;
    envelope.limit = std::max(segment_floors[segment], floor);
}

void fast_sid_set_adsr_state(fast_sid_envelope_t& envelope, fast_sid_phase_t phase) {
    // The level tells decay from sustain, so lowering the sustain value resumes the decay, while
    // raising it leaves the level where it is.
    if (phase == decay || phase == sustain)
        phase = envelope.level > envelope.sustain_level ? decay : sustain;
    else if (phase == release && envelope.level == 0)
        phase = idle;

    envelope.phase = phase;
    envelope.step = 0;
    envelope.limit = 0;
    if (phase == attack)
        envelope.step = envelope.attack_rate;
    else if (phase == decay)
        fall(envelope, envelope.decay_rate, envelope.sustain_level);
    else if (phase == release)
        fall(envelope, envelope.release_rate, 0);
}

} // namespace

fast_sid_rates_t fast_sid_make_rates(uint32_t speed_factor) {
    // How long each attack takes, in units of about 2 ms.
    constexpr std::array<uint32_t, 16> durations = {1,  4,   8,   12,  19,  28,   34,   40,
                                                    50, 125, 250, 400, 500, 1500, 2500, 4000};
    fast_sid_rates_t rates{};
    std::transform(durations.begin(), durations.end(), rates.begin(),
                   [&](uint32_t duration) { return durations.back() * speed_factor / duration; });
    return rates;
}

void fast_sid_envelope_configure(fast_sid_envelope_t& envelope, const fast_sid_rates_t& rates,
                                 uint8_t attack_decay, uint8_t sustain_release) {
    envelope.attack_rate = rates[attack_decay >> 4];
    envelope.decay_rate = rates[attack_decay & 0x0F];
    envelope.sustain_level = (sustain_release >> 4) * sustain_scale;
    envelope.release_rate = rates[sustain_release & 0x0F];
}

void fast_sid_envelope_gate(fast_sid_envelope_t& envelope, bool gate, bool gate_changed) {
    const bool released = envelope.phase == release || envelope.phase == idle;
    if (!gate)
        fast_sid_set_adsr_state(envelope, release);
    else
        fast_sid_set_adsr_state(envelope, released || gate_changed ? attack : envelope.phase);
}

void fast_sid_envelope_end_segment(fast_sid_envelope_t& envelope) {
    if (envelope.phase == attack) {
        envelope.level = peak_level;
        fast_sid_set_adsr_state(envelope, decay);
    } else {
        // The last step can overshoot 0. A negative level would run the search in `fall` past its
        // table and keep the release from turning idle.
        envelope.level = std::max(envelope.level, 0);
        fast_sid_set_adsr_state(envelope, envelope.phase);
    }
}
