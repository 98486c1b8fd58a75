// The classic engine's envelope: a 31-bit level that moves by a fixed step with each sample. Decay
// and release approach an exponential curve by six straight segments, each half as steep as the one
// above it.
#pragma once

#include <array>
#include <cstdint>

enum class fast_sid_phase_t { attack, decay, sustain, release, idle };

/// The step per sample for each attack, decay or release value.
using fast_sid_rates_t = std::array<int32_t, 16>;

struct fast_sid_envelope_t {
    int32_t level = 0;
    int32_t step = 0;
    int32_t limit = 0; ///< The segment ends when the level falls below this.
    fast_sid_phase_t phase = fast_sid_phase_t::attack;

    // What the voice's two envelope registers ask for.
    int32_t attack_rate = 0;
    int32_t decay_rate = 0;
    int32_t sustain_level = 0;
    int32_t release_rate = 0;
};

/// Works out the rates for `speed_factor`, the cycles per sample times 256.
fast_sid_rates_t fast_sid_make_rates(uint32_t speed_factor);

/// Takes over the two envelope registers. They act from the next `fast_sid_envelope_gate`.
void fast_sid_envelope_configure(fast_sid_envelope_t& envelope, const fast_sid_rates_t& rates,
                                 uint8_t attack_decay, uint8_t sustain_release);

/// Follows the gate bit. `gate_changed` tells of a change since the last call, so that a gate that
/// was dropped and raised within one sample still restarts the attack.
void fast_sid_envelope_gate(fast_sid_envelope_t& envelope, bool gate, bool gate_changed);

/// Goes on to the next segment or phase.
void fast_sid_envelope_end_segment(fast_sid_envelope_t& envelope);

/// Advances by one sample.
inline void fast_sid_envelope_clock(fast_sid_envelope_t& envelope) {
    // The attack ends by overflowing into the sign bit, which also puts it below its limit of 0.
    envelope.level = static_cast<int32_t>(static_cast<uint32_t>(envelope.level) + envelope.step);
    if (envelope.level < envelope.limit)
        fast_sid_envelope_end_segment(envelope);
}
