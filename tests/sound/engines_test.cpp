// Both engines and both models, measured on their output.

#include "machine/maincpu.h"
#include "sound/sid/registers.h"
#include "sound/sound.h"
#include "sound/sound_rig.h"
#include "support/scratch.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

constexpr int full_volume = 0x0F;

/// Gates a voice (0 to 2) on, with the fastest attack and full sustain.
stores_t note(int voice, double hertz, int control) {
    // The attack register is not written, so the attack is the fastest only while that register
    // holds 0. The two frequency stores must stay first, because modulator() keeps just those.
    const int base = voice * sid_registers_per_voice;
    // The oscillator adds this number to 24 bits in every one of 985248 cycles a second. 440 Hz
    // gives 7493, or 0x1D45, stored as 0x45 and 0x1D. The register has 16 bits, so the pitch must
    // stay below about 3848 Hz.
    const auto frequency = static_cast<int>(std::lround(hertz * 0x1000000 / 985248));
    return {{base + sid_freq_lo, frequency & 0xFF},
            {base + sid_freq_hi, frequency >> 8},
            {base + sid_pw_hi, 0x08},
            {base + sid_sustain_release, 0xF0},
            {base + sid_control, control | sid_gate},
            {sid_mode_vol, full_volume}};
}

/// Lets a voice's oscillator run unheard.
stores_t modulator(int voice, double hertz) {
    stores_t stores = note(voice, hertz, 0);
    stores.resize(2);
    return stores;
}

// Order counts: tests append a store to a register that note() has already set, such as the pulse
// width or the volume, and mean the later one to hold.
stores_t operator+(stores_t first, const stores_t& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::span<const int16_t> settled(const samples_t& samples) {
    // Leaves out the first quarter, where the sound is still starting. The span points into
    // `samples`, so a temporary may be passed only where the result is used up within the same
    // expression.
    return std::span(samples).last(samples.size() * 3 / 4);
}

int swing(std::span<const int16_t> samples) {
    // There must be at least one sample, since both iterators are dereferenced.
    const auto [lowest, highest] = std::minmax_element(samples.begin(), samples.end());
    return *highest - *lowest;
}

struct engine_choice_t {
    int tamsu;
    int model;
};

class Engine : public sound_rig_t, public testing::WithParamInterface<engine_choice_t> {
protected:
    // The settings are made before the test body runs, so whatever a test sets itself comes on top
    // of them.
    Engine() {
        set("SidUseTamsu", GetParam().tamsu);
        set("SidModel", GetParam().model);
    }

    static bool tamsu() { return GetParam().tamsu; }
};

INSTANTIATE_TEST_SUITE_P(Sid, Engine,
                         testing::Values(engine_choice_t{0, 0}, engine_choice_t{0, 1},
                                         engine_choice_t{1, 0}, engine_choice_t{1, 1}),
                         [](const testing::TestParamInfo<engine_choice_t>& choice) {
                             // Test names may hold only letters, digits and underscores, so the
                             // parts are joined directly, as in `Tamsu8580`.
                             return std::string(choice.param.tamsu ? "Tamsu" : "Classic") +
                                    (choice.param.model ? "8580" : "6581");
                         });

TEST_P(Engine, WaveformsHaveTheirPitchAndHarmonics) {
    // Strengths relative to the fundamental. A triangle has odd harmonics falling with the square
    // of their number, a sawtooth all of them falling with the number. For a pulse high a quarter
    // of the time they go as sin(n * pi / 4) / n, so the second is 0.5 / 0.707, or the root of
    // 0.5.
    const struct {
        int waveform;
        int pulse_width_hi;
        double second;
        double third;
    } cases[] = {{sid_triangle, 0, 0, 1.0 / 9},
                 {sid_sawtooth, 0, 1.0 / 2, 1.0 / 3},
                 {sid_pulse, 8, 0, 1.0 / 3},
                 {sid_pulse, 4, std::sqrt(0.5), 1.0 / 3}};
    for (int voice = 0; const auto& c : cases) {
        SCOPED_TRACE(c.waveform + c.pulse_width_hi);
        // Gives voices 1, 2, 0 and 1, so that the four cases reach all three.
        voice = (voice + 1) % sid_voice_count;
        const stores_t width = {{voice * sid_registers_per_voice + sid_pw_hi, c.pulse_width_hi}};
        const samples_t sound = play(note(voice, 440, c.waveform) + width);
        const double fundamental = amplitude_at(settled(sound), 440);
        EXPECT_NEAR(pitch_of(sound), 440, 0.2);
        EXPECT_GT(fundamental, 3000);
        EXPECT_NEAR(amplitude_at(settled(sound), 880) / fundamental, c.second, 0.015);
        EXPECT_NEAR(amplitude_at(settled(sound), 1320) / fundamental, c.third, 0.015);
    }
}

TEST_P(Engine, OversamplingKeepsPitchAndLevel) {
    // Measured before the setting is changed, as the yardstick for the oversampled runs.
    const double plain = amplitude_at(settled(play(note(0, 440, sid_triangle))), 440);
    for (const int shift : {1, 3}) {
        set("SoundOversample", shift);
        const samples_t sound = play(note(0, 440, sid_triangle));
        EXPECT_NEAR(pitch_of(sound), 440, 0.6);
        EXPECT_NEAR(amplitude_at(settled(sound), 440) / plain, 1, 0.02);
    }
}

TEST_P(Engine, EnvelopePhasesTakeTheirTime) {
    // A pulse of width 0 is always high, so that the output is the envelope itself.
    set("SidFilters", 0);
    play({{sid_mode_vol, full_volume},
          {sid_attack_decay, 0x88},
          {sid_sustain_release, 0x88},
          {sid_control, sid_pulse | sid_gate}},
         0.3);
    // Clears the gate but keeps the pulse, so that the release can still be followed in the
    // output.
    store({{sid_control, sid_pulse}});
    run_seconds(0.4);

    // By the last sample the release is over, so it gives the output's resting level, from which
    // the envelope is measured.
    const int silence = captured.back();
    std::vector<int> level;
    for (const int16_t sample : captured)
        level.push_back(std::abs(sample - silence));
    const auto ms = [&](auto position) {
        return static_cast<double>(position - level.begin()) / 44.1;
    };
    const auto peak = std::max_element(level.begin(), level.end());
    // A quarter of a second in, the rise of some 106 ms and the fall of some 50 ms are over and
    // the gate, dropped at 300 ms, is still on.
    const int sustain = level[rate / 4];
    const auto sustain_start = std::find(peak, level.end(), sustain);
    const auto end = std::find(sustain_start, level.end(), 0);

    // At rate 8 the chip takes 255 steps of 392 cycles to rise, and the classic engine 50 * 2^31 /
    // (4000 * 256) cycles. Falling from 8/15 takes 637 such steps, or 2.78 such rises.
    const double attack_ms = tamsu() ? 101.5 : 106.4;
    EXPECT_NEAR(ms(peak), attack_ms, 0.5);
    // The fall from 15/15 to 8/15 covers 7/15 of the range at the pace of the attack: 101.5 * 7 /
    // 15 is about 47 ms.
    EXPECT_NEAR(ms(sustain_start) - ms(peak), attack_ms * 7 / 15, 1);
    EXPECT_NEAR(1.0 * sustain / *peak, 8.0 / 15, 0.005);
    EXPECT_NEAR(ms(end) - 300, tamsu() ? 253.4 : 296, 4);
}

TEST_P(Engine, NoiseIsBroadAndChangesSixteenTimesAPeriod) {
    set("SidFilters", 0);
    const samples_t sound = play(note(0, 100, sid_noise), 1);
    const auto noise = std::span(sound).last(rate / 2);

    // Sixteen changes a period at 100 Hz make 800 in the half second looked at. A new value can
    // equal the old one by chance and go uncounted, hence the wider margin below.
    int changes = 0;
    for (size_t i = 1; i < noise.size(); ++i)
        changes += noise[i] != noise[i - 1];
    EXPECT_THAT(changes, testing::AllOf(testing::Ge(770), testing::Le(801)));
    EXPECT_GT(std::set(noise.begin(), noise.end()).size(), 200U);
    for (const double hertz : {100, 200, 400, 800})
        EXPECT_LT(amplitude_at(noise, hertz), swing(noise) / 10);

    // Together with another waveform the noise falls silent, so the output stays at one level.
    EXPECT_EQ(swing(settled(play(note(0, 100, sid_noise | sid_triangle)))), 0);
}

TEST_P(Engine, EachVoiceIsSynchronisedAndRingModulatedByTheOneBefore) {
    // The chain is closed: voice 0 takes its modulation from voice 2.
    for (const auto& [source, voice] : std::map<int, int>{{0, 1}, {1, 2}, {2, 0}}) {
        SCOPED_TRACE(voice);
        const stores_t background = modulator(source, 300);
        const samples_t free = play(background + note(voice, 1000, sid_triangle));
        const double tone = amplitude_at(settled(free), 1000);

        // Restarted 300 times a second, the voice has only harmonics of 300 Hz.
        const samples_t synced = play(background + note(voice, 1000, sid_triangle | sid_sync));
        EXPECT_LT(amplitude_at(settled(synced), 1000), tone / 30);
        // 900 Hz is the harmonic of 300 Hz nearest to the voice's own 1000 Hz, so much of the
        // tone's strength moves there.
        EXPECT_GT(amplitude_at(settled(synced), 900), tone / 2);

        // Multiplied by a square wave, it has the sum and the difference, each 2/pi as strong.
        const samples_t ring = play(background + note(voice, 1000, sid_triangle | sid_ring_mod));
        EXPECT_LT(amplitude_at(settled(ring), 1000), tone / 30);
        EXPECT_NEAR(amplitude_at(settled(ring), 700) / tone, 0.64, 0.05);
        EXPECT_NEAR(amplitude_at(settled(ring), 1300) / tone, 0.64, 0.05);
    }
}

TEST_P(Engine, EachFilterModeHasItsResponse) {
    // The gains follow from each engine's transfer function, at a cutoff of 768 without resonance.
    constexpr std::array<double, 3> hertz = {60, 900, 3600};
    // Each row has one gain for each pitch in `hertz`, as the ratio of the filtered to the
    // unfiltered sound. With no mode chosen, a routed voice is not heard at all.
    const struct {
        int mode;
        std::array<double, 3> classic;
        std::array<double, 3> tamsu;
    } cases[] = {
        {0x00, {0.00, 0.00, 0.00}, {0.00, 0.00, 0.00}},
        {0x10, {1.00, 0.77, 0.17}, {1.00, 0.70, 0.06}},
        {0x20, {0.27, 0.50, 0.18}, {0.07, 0.71, 0.25}},
        {0x30, {1.00, 0.77, 0.17}, {0.50, 0.50, 0.13}},
        {0x40, {0.28, 0.43, 0.29}, {0.00, 0.72, 1.00}},
        {0x50, {1.00, 0.78, 0.45}, {0.50, 0.01, 0.47}},
        {0x60, {0.07, 0.88, 1.12}, {0.03, 0.50, 0.51}},
        {0x70, {1.00, 0.78, 0.45}, {0.33, 0.24, 0.32}},
    };
    stores_t chord;
    // Each voice has a pitch of its own, so one run measures three gains. The triangle keeps them
    // apart: at 900 Hz the 60 Hz voice adds only its 15th harmonic, 1/225 as strong, and at 3600
    // Hz the lower two would add even harmonics, which it lacks.
    for (int voice = 0; voice < sid_voice_count; ++voice)
        chord = chord + note(voice, hertz[voice], sid_triangle);
    const samples_t dry = play(chord);

    for (const auto& c : cases) {
        // The high register takes the cutoff without its low three bits, so 768 is written as 96.
        // The routing mask leaves the resonance bits at 0, and the last store replaces the plain
        // volume set by the notes.
        const samples_t wet = play(chord + stores_t{{sid_fc_hi, 768 >> 3},
                                                    {sid_res_filt, sid_routing_mask},
                                                    {sid_mode_vol, c.mode | full_volume}});
        for (size_t i = 0; i < hertz.size(); ++i) {
            EXPECT_NEAR(amplitude_at(settled(wet), hertz[i]) / amplitude_at(settled(dry), hertz[i]),
                        (tamsu() ? c.tamsu : c.classic)[i], 0.05)
                << "mode " << c.mode << " at " << hertz[i] << " Hz";
        }
    }
}

TEST_P(Engine, OverdrivenFilterClipsInsteadOfFlippingOver) {
    const int mode = tamsu() ? sid_low_pass : sid_high_pass | sid_band_pass;
    stores_t stores;
    for (int voice = 0; voice < sid_voice_count; ++voice)
        stores = stores + note(voice, 890, sid_pulse);
    // Resonance is at its highest and the pitch lies near the cutoff, which drives the filter past
    // its limits.
    const samples_t sound = play(stores + stores_t{{sid_fc_hi, 768 >> 3},
                                                   {sid_res_filt, 0xF0 | sid_routing_mask},
                                                   {sid_mode_vol, mode | full_volume}});

    // Each of some 200 periods rests on both limits. The classic engine's are three voices at -128
    // and at 127, times 4, times the volume.
    EXPECT_GT(std::ranges::count(sound, tamsu() ? INT16_MIN : -23040), 200);
    // At full volume that is 3 * 127 * 4 * 15 = 22860, and 3 * -128 * 4 * 15 = -23040 for the
    // lower limit.
    EXPECT_GT(std::ranges::count(sound, tamsu() ? INT16_MAX : 22860), 200);
}

TEST_P(Engine, Voice3SwitchMutesOnlyThePathRoundTheFilter) {
    const stores_t muted =
        note(2, 200, sid_triangle) +
        stores_t{{sid_fc_hi, 0xFF}, {sid_mode_vol, sid_voice3_off | sid_low_pass | full_volume}};
    EXPECT_LT(amplitude_at(settled(play(muted)), 200), 10);

    // The classic engine has the switch ahead of the filter.
    const samples_t routed = play(muted + stores_t{{sid_res_filt, 0x04}});
    // One comparison covers both engines: through the filter the voice must be heard in one and
    // stay silent in the other.
    EXPECT_EQ(amplitude_at(settled(routed), 200) > 3000, tamsu());
}

TEST_P(Engine, SamplesWrittenToTheVolumeRegisterAreHeard) {
    for (int i = 0; i < 400; ++i) {
        // Volume 0 and 15 alternate every 500 cycles, so a period is 1000 cycles and the tone
        // 985248 / 1000 = 985.248 Hz. No voice is gated; the changing volume alone makes the
        // sound.
        store({{sid_mode_vol, i % 2 * full_volume}});
        maincpu_clk += 500;
    }
    sound_flush(100);
    EXPECT_GT(amplitude_at(settled(captured), 985.248), 9000);
}

TEST_P(Engine, Voice3CanBeReadBetweenSamples) {
    // At frequency $8000 the sawtooth's top eight bits count every second cycle.
    const int base = 2 * sid_registers_per_voice;
    store({{base + sid_freq_hi, 0x80},
           {base + sid_sustain_release, 0xF0},
           {base + sid_control, sid_sawtooth | sid_gate}});
    maincpu_clk += 30;
    for (int cycle = 30; cycle < 500; ++cycle, ++maincpu_clk)
        ASSERT_NEAR(*sound_read(sid_osc3), cycle / 2, tamsu() ? 0 : 1) << cycle;

    // The loop has left the clock 500 cycles after the store. The fastest attack climbs one step
    // every 9 cycles, so the envelope stands at 55. After 2000 more it has had time for all 255
    // steps, which take 2295.
    EXPECT_NEAR(*sound_read(sid_env3), 500 / 9, tamsu() ? 0 : 5);
    maincpu_clk += 2000;
    EXPECT_NEAR(*sound_read(sid_env3), 0xFF, tamsu() ? 0 : 3);
    EXPECT_EQ(sound_read(sid_pot_x), 0xFF);
    EXPECT_EQ(sound_read(sid_pot_y), 0xFF);
}

TEST_P(Engine, LastStoreFadesFromTheBusAcrossARebaseOfTheClock) {
    using readings_t = std::map<clk_t, int>;
    // One engine holds the whole byte and then drops it at once; the other loses the lowest bit
    // first and the highest last. The map is sorted by age, so the clock only moves forward
    // between readings.
    const readings_t readings = tamsu() ? readings_t{{8191, 0xFF}, {8192, 0}}
                                        : readings_t{{13, 0xFF}, {14, 0xFE}, {104, 0x80}, {105, 0}};
    maincpu_clk = clk_guard_limit;
    store({{30, 0xFF}});
    ASSERT_NE(clk_guard_prevent_overflow(maincpu_clk_guard), 0U);
    // Taken after the rebase has lowered the clock. The ages come out right only if the engine's
    // own time of the last store was moved by the same amount.
    const clk_t stored = maincpu_clk;
    for (const auto& [age, value] : readings) {
        maincpu_clk = stored + age;
        EXPECT_EQ(sound_read(sid_freq_lo), value) << age;
    }
}

using Engines = sound_rig_t;

TEST_F(Engines, ModelTwoIsA6581ToTheClassicEngineAndAn8580ToTamsu) {
    for (const int tamsu : {0, 1}) {
        set("SidUseTamsu", tamsu);
        std::vector<samples_t> sounds;
        for (const int model : {0, 1, 2}) {
            set("SidModel", model);
            sounds.push_back(play(note(0, 440, sid_pulse | sid_sawtooth), 0.1));
        }
        // The two models must differ here, or the next comparison could not tell which of them
        // model 2 stands for.
        EXPECT_NE(sounds[0], sounds[1]);
        // The index is the engine number: 0 picks the 6581 for the classic engine, 1 the 8580 for
        // the other.
        EXPECT_EQ(sounds[2], sounds[tamsu]);
    }
}

TEST_F(Engines, ClassicWarnsOnceOfWhatItOnlyApproximates) {
    play(note(0, 440, sid_pulse | sid_triangle | sid_ring_mod | sid_sync), 0.1);
    // Sync is used again, now by another voice, and must not be reported twice; only the filter is
    // new.
    store(note(1, 440, sid_sawtooth | sid_sync) + stores_t{{sid_res_filt, 0x01}});
    run_frames(1);
    EXPECT_THAT(log_text(),
                testing::EndsWith("SID: Warning: program uses hard sync\n"
                                  "SID: Warning: program combines pulse and triangle waveforms\n"
                                  "SID: Warning: program uses ring modulation\n"
                                  "SID: Warning: program uses filters\n"));
}

} // namespace
