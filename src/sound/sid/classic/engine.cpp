#include "sound/sid/classic/engine.h"

#include "machine/maincpu.h"
#include "services/bytes.h"
#include "services/util.h"
#include "sound/sid/warnings.h"
#include "sound/sound.h"

namespace {

fast_sid_voice_registers_t voice_registers(const fast_sid_state_t& sid, int voice) {
    return fast_sid_voice_registers_t(&sid.registers[voice * sid_registers_per_voice],
                                      sid_registers_per_voice);
}

void update_filter(fast_sid_state_t& sid) {
    sid.volume = sid.registers[sid_mode_vol] & sid_volume_mask;
    sid.voice3_on = !(sid.registers[sid_mode_vol] & sid_voice3_off);
    if (sid.filters_enabled)
        fast_sid_filter_update(sid.filter, sid.registers);
    if (sid.registers[sid_res_filt] & sid_routing_mask)
        sid_warn(sid.filters_enabled ? sid_warning_t::filters_used
                                     : sid_warning_t::filters_disabled);
    sid.filter_changed = false;
}

void update_voice(fast_sid_state_t& sid, int number) {
    fast_sid_voice_t& voice = sid.voices[number];
    const fast_sid_voice_registers_t registers = voice_registers(sid, number);
    fast_sid_oscillator_update(voice.oscillator, registers, sid.speed_factor, sid.wave_tables,
                               sid.model);
    fast_sid_envelope_configure(voice.envelope, sid.rates, registers[sid_attack_decay],
                                registers[sid_sustain_release]);
    fast_sid_envelope_gate(voice.envelope, registers[sid_control] & sid_gate, voice.gate_changed);
    voice.changed = false;
    voice.gate_changed = false;
}

void apply_stores(fast_sid_state_t& sid) {
    if (sid.filter_changed)
        update_filter(sid);
    for (int voice = 0; voice < sid_voice_count; ++voice) {
        if (sid.voices[voice].changed)
            update_voice(sid, voice);
    }
}

void clock_voices(fast_sid_state_t& sid) {
    std::array<bool, sid_voice_count> wrapped{};
    for (int number = 0; number < sid_voice_count; ++number) {
        fast_sid_voice_t& voice = sid.voices[number];
        wrapped[number] = fast_sid_oscillator_advance(voice.oscillator, voice.oscillator.step);
        fast_sid_envelope_clock(voice.envelope);
    }
    for (int number = 0; number < sid_voice_count; ++number) {
        fast_sid_oscillator_t& oscillator = sid.voices[number].oscillator;
        if (oscillator.sync && wrapped[sid_source_voice(number)])
            fast_sid_oscillator_restart(oscillator);
    }
}

/// Gives the waveform times the envelope, in 30 bits.
uint32_t voice_level(const fast_sid_state_t& sid, int number) {
    if (number == 2 && !sid.voice3_on)
        return 0;
    const fast_sid_voice_t& voice = sid.voices[number];
    const fast_sid_voice_t& source = sid.voices[sid_source_voice(number)];
    return (voice.envelope.level >> 16) *
           fast_sid_oscillator_output(voice.oscillator, source.oscillator);
}

constexpr int level_centre = 128;

/// Turns the top eight bits of a voice's level down to 70 %, which leaves room for the resonance.
/// The share is taken in floating point and truncated toward 0.
constexpr std::array<int, 256> filter_amplifier = [] {
    constexpr double share = 0.7;
    std::array<int, 256> table{};
    for (int level = 0; level < std::ssize(table); ++level)
        table[level] = static_cast<int>(share * (level - level_centre));
    return table;
}();

/// Takes a voice's level through or round the filter. Either way it is cut to eight bits and turned
/// down.
uint32_t filter_level(fast_sid_filter_t& filter, int voice, uint32_t level) {
    int sample = filter_amplifier[level >> 22];
    if (filter.routing >> voice & 1)
        sample = fast_sid_filter_step(filter, voice, sample);
    return (sample + level_centre) << 22;
}

int16_t next_sample(fast_sid_state_t& sid) {
    // Silence lies at the bottom of the mix, not at its centre. That offset, scaled by the volume,
    // is what lets a program play samples through the volume register.
    constexpr int mix_centre = 1536;

    clock_voices(sid);
    uint32_t mix = 0;
    // Written out for each of the three voices, the loop finds each voice's fields and its source
    // at fixed places, without a division; that spares a seventh of the work of a sample.
#pragma GCC unroll 3
    for (int voice = 0; voice < sid_voice_count; ++voice) {
        const uint32_t level = voice_level(sid, voice);
        mix += sid.filters_enabled ? filter_level(sid.filter, voice, level) : level;
    }
    return static_cast<int16_t>(sid.volume * (static_cast<int>(mix >> 20) - mix_centre));
}

/// Reads voice 3's waveform at the CPU's cycle, which lies between two samples.
uint8_t read_osc3(const fast_sid_state_t& sid) {
    fast_sid_oscillator_t oscillator = sid.voices[2].oscillator;
    const double fraction = std::max(sound_sample_position(), 0.0);
    fast_sid_oscillator_advance(oscillator, static_cast<uint32_t>(fraction * oscillator.step));
    return u8(fast_sid_oscillator_output(oscillator, sid.voices[1].oscillator) >> 7);
}

/// Reads the data bus, whose bits lose their charge one after the other, from bit 0 upward.
uint8_t read_bus(fast_sid_state_t& sid) {
    constexpr clk_t cycles_per_bit = 13;
    const clk_t age = maincpu_clk - sid.bus_clk;
    const clk_t faded = age == 0 ? 0 : std::min<clk_t>((age - 1) / cycles_per_bit, 8);
    sid.bus_value = u8(sid.bus_value >> faded << faded);
    return sid.bus_value;
}

} // namespace

fast_sid_state_t::fast_sid_state_t(const sid_setup_t& setup)
    : model(setup.model), filters_enabled(setup.filters),
      speed_factor(setup.cycles_per_second * 256 / setup.sample_rate), registers(setup.registers),
      rates(fast_sid_make_rates(speed_factor)), wave_tables(setup.model) {
    fast_sid_init_filter(filter, setup.sample_rate);
    apply_stores(*this);
}

void fast_sid_calculate_samples(fast_sid_state_t& sid, std::span<int16_t> samples) {
    apply_stores(sid);
    for (int16_t& sample : samples)
        sample = next_sample(sid);
    fast_sid_filter_settle(sid.filter);
}

void fast_sid_store(fast_sid_state_t& sid, uint8_t reg, uint8_t value) {
    if (reg < sid_fc_lo) {
        fast_sid_voice_t& voice = sid.voices[reg / sid_registers_per_voice];
        voice.changed = true;
        if (reg % sid_registers_per_voice == sid_control &&
            ((sid.registers[reg] ^ value) & sid_gate))
            voice.gate_changed = true;
    } else {
        sid.filter_changed = true;
    }
    sid.registers[reg] = value;
    sid.bus_value = value;
    sid.bus_clk = maincpu_clk;
}

uint8_t fast_sid_read(fast_sid_state_t& sid, uint8_t reg) {
    switch (reg) {
    case sid_pot_x:
    case sid_pot_y: return sid_pot_unconnected;
    case sid_osc3: sid_warn(sid_warning_t::osc3_read); return read_osc3(sid);
    case sid_env3:
        sid_warn(sid_warning_t::env3_read);
        return u8(sid.voices[2].envelope.level >> 23);
    default: return read_bus(sid);
    }
}

std::string fast_sid_dump_state(const fast_sid_state_t& sid) {
    constexpr std::array phase_letters = {'A', 'D', 'S', 'R', 'I'};

    std::string text = util_format("#SID: clk=%u v=%d s3=%d\n", maincpu_clk, sid.volume,
                                   static_cast<int>(sid.voice3_on));
    for (int number = 0; number < sid_voice_count; ++number) {
        const fast_sid_voice_t& voice = sid.voices[number];
        const fast_sid_voice_registers_t registers = voice_registers(sid, number);
        text += util_format("#SID: V%d: e=%5.1f%%(%c) w=%6.1fHz(%x) f=%5.1f%% p=%5.1f%%\n", number,
                            voice.envelope.level * 100.0 / INT32_MAX,
                            phase_letters[static_cast<size_t>(voice.envelope.phase)],
                            voice.oscillator.step / (sid.speed_factor * 16.0),
                            registers[sid_control] >> 4,
                            voice.oscillator.accumulator * 100.0 / UINT32_MAX,
                            fast_sid_pulse_width(registers) / 40.95);
    }
    return text;
}
