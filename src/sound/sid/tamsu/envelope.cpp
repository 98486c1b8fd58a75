#include "sound/sid/tamsu/envelope.h"

#include "sound/sid/registers.h"

namespace {

constexpr uint32_t rate_counter_overrun = 0x8000;
constexpr uint8_t peak_level = 0xFF;

/// The sustain value is compared with both nibbles of the level.
constexpr int sustain_scale = 0x11;

/// Counts the rate periods that a downward step takes at `level`.
constexpr uint32_t exponential_period(uint8_t level) {
    if (level >= 94 || level == 0)
        return 1;
    if (level >= 55)
        return 2;
    if (level >= 27)
        return 4;
    if (level >= 15)
        return 8;
    return level >= 7 ? 16 : 30;
}

void select_rate(tamsu_envelope_generator_t& envelope) {
    uint8_t rate = 0;
    switch (envelope.state) {
    case tamsu_envelope_state_t::attack: rate = envelope.attack; break;
    case tamsu_envelope_state_t::decay_sustain: rate = envelope.decay; break;
    case tamsu_envelope_state_t::release: rate = envelope.release; break;
    }
    envelope.rate_period = tamsu_rate_periods[rate];
}

/// Moves the level by one. It wraps: an attack that starts at the peak falls to 0, and a release
/// that starts at 0 before the attack's first step jumps to the peak.
void step(tamsu_envelope_generator_t& envelope) {
    switch (envelope.state) {
    case tamsu_envelope_state_t::attack:
        if (++envelope.envelope_counter == peak_level) {
            envelope.state = tamsu_envelope_state_t::decay_sustain;
            select_rate(envelope);
        }
        break;
    case tamsu_envelope_state_t::decay_sustain:
        if (envelope.envelope_counter != envelope.sustain * sustain_scale)
            --envelope.envelope_counter;
        break;
    case tamsu_envelope_state_t::release: --envelope.envelope_counter; break;
    }
    envelope.hold_zero = envelope.envelope_counter == 0;
}

} // namespace

void tamsu_envelope_write_control_reg(tamsu_envelope_generator_t& envelope, uint8_t value) {
    const bool gate = value & sid_gate;
    if (gate == envelope.gate)
        return;
    envelope.gate = gate;
    envelope.state = gate ? tamsu_envelope_state_t::attack : tamsu_envelope_state_t::release;
    if (gate)
        envelope.hold_zero = false;
    select_rate(envelope);
}

void tamsu_envelope_write_attack_decay(tamsu_envelope_generator_t& envelope, uint8_t value) {
    envelope.attack = value >> 4;
    envelope.decay = value & 0x0F;
    select_rate(envelope);
}

void tamsu_envelope_write_sustain_release(tamsu_envelope_generator_t& envelope, uint8_t value) {
    envelope.sustain = value >> 4;
    envelope.release = value & 0x0F;
    select_rate(envelope);
}

void tamsu_envelope_rate_match(tamsu_envelope_generator_t& envelope) {
    // The first match after running round only restarts the count.
    if (envelope.rate_counter & rate_counter_overrun) {
        envelope.rate_counter = 1;
        return;
    }
    envelope.rate_counter = 0;

    if (envelope.state != tamsu_envelope_state_t::attack &&
        ++envelope.exponential_counter != exponential_period(envelope.envelope_counter))
        return;
    envelope.exponential_counter = 0;
    if (!envelope.hold_zero)
        step(envelope);
}
