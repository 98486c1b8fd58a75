// A voice's envelope generator: an 8-bit counter that a 15-bit rate counter steps up in the attack
// and down in decay and release. A further counter stretches the downward steps as the level falls,
// which makes them follow an exponential curve.
#pragma once

#include <array>
#include <cstdint>

/// The cycles between two steps, for each attack, decay or release value.
constexpr std::array<uint32_t, 16> tamsu_rate_periods = {
    9, 32, 63, 95, 149, 220, 267, 313, 392, 977, 1954, 3126, 3907, 11720, 19532, 31251};

enum class tamsu_envelope_state_t { attack, decay_sustain, release };

struct tamsu_envelope_generator_t {
    uint32_t rate_counter = 0; ///< Bit 15 tells that the count has run past $7FFF.
    uint32_t rate_period = tamsu_rate_periods[0];
    uint32_t exponential_counter = 0;
    uint8_t envelope_counter = 0; ///< The level, which for voice 3 is the register ENV3.
    bool hold_zero = true;        ///< The level has reached 0 and stays until the next attack.
    tamsu_envelope_state_t state = tamsu_envelope_state_t::release;

    uint8_t attack = 0;
    uint8_t decay = 0;
    uint8_t sustain = 0;
    uint8_t release = 0;
    bool gate = false;
};

void tamsu_envelope_write_control_reg(tamsu_envelope_generator_t& envelope, uint8_t value);
void tamsu_envelope_write_attack_decay(tamsu_envelope_generator_t& envelope, uint8_t value);
void tamsu_envelope_write_sustain_release(tamsu_envelope_generator_t& envelope, uint8_t value);

/// Does what the generator does in the cycle in which the rate counter matches the period.
void tamsu_envelope_rate_match(tamsu_envelope_generator_t& envelope);

/// Advances by `cycles`, with the result of as many single cycles.
inline void tamsu_envelope_clock(tamsu_envelope_generator_t& envelope, uint32_t cycles) {
    constexpr uint32_t rate_counter_mask = 0x7FFF;
    for (;;) {
        // The counter is only ever tested for equality. When the period is lowered to the count or
        // below, the counter has to run all the way round, and the step comes late.
        const uint32_t to_match =
            ((envelope.rate_period - envelope.rate_counter - 1) & rate_counter_mask) + 1;
        if (cycles < to_match)
            break;
        cycles -= to_match;
        envelope.rate_counter += to_match;
        tamsu_envelope_rate_match(envelope);
    }
    envelope.rate_counter += cycles;
}
