/*
 * Drives the emulated chip directly, without the sound core, and checks its state after an exact
 * number of cycles. Registers are written, the chip is clocked, and the result is read through
 * voice 3's readable registers or straight from the fields of a voice or filter. The first test
 * runs two chips side by side; the others use expected values that follow from the register
 * settings by arithmetic.
 */
#include "services/bytes.h"
#include "sound/sid/tamsu/chip.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>

namespace {

constexpr uint8_t voice3 = 2 * sid_registers_per_voice;

// Gathers the oscillator and envelope state that has to match exactly; the filters and the output
// are not part of it.
auto state_of(const tamsu_voice_t& voice) {
    const tamsu_envelope_generator_t& envelope = voice.envelope;
    return std::tuple(voice.wave.accumulator, voice.wave.shift_register, envelope.rate_counter,
                      envelope.exponential_counter, envelope.envelope_counter, envelope.state,
                      envelope.hold_zero);
}

TEST(TamsuChip, ManyCyclesAtOnceEqualSingleCycles) {
    for (const bool filters : {false, true}) {
        tamsu_chip_t leaping(sid_model_t::mos6581, filters);
        tamsu_chip_t stepping(sid_model_t::mos6581, filters);
        // Fixed seeds make a failing round repeatable.
        std::mt19937 random(filters ? 1 : 2);
        for (int round = 0; round < 6000; ++round) {
            const uint8_t reg = u8(random() % sid_fc_lo);
            uint8_t value = u8(random());
            // A set test bit stops the oscillator, so three in four of the control writes clear it
            // to keep the voices moving.
            if (reg % sid_registers_per_voice == sid_control && random() % 4 != 0)
                value &= u8(~sid_test);
            if (reg % sid_registers_per_voice > sid_control)
                value &= 0x33; // Rates at which something happens.
            tamsu_chip_write(leaping, reg, value);
            tamsu_chip_write(stepping, reg, value);

            // Mostly short leaps, with a long one every 20 rounds. 0 can come up too and must
            // change nothing.
            const auto cycles = static_cast<int32_t>(random() % (round % 20 == 0 ? 3000 : 100));
            tamsu_chip_clock_delta(leaping, cycles);
            for (int32_t cycle = 0; cycle < cycles; ++cycle)
                tamsu_chip_clock_delta(stepping, 1);
            for (int voice = 0; voice < sid_voice_count; ++voice) {
                // Stops at the first difference, since later rounds would start from states that
                // already differ.
                ASSERT_EQ(state_of(leaping.voices[voice]), state_of(stepping.voices[voice]))
                    << "round " << round << ", voice " << voice;
            }
        }
    }
}

TEST(TamsuChip, NoiseShiftsOnEachRiseOfBit19AndIsSeededByTheTestBit) {
    tamsu_chip_t chip(sid_model_t::mos6581, false);
    tamsu_chip_write(chip, voice3 + sid_freq_lo, 0xFF);
    tamsu_chip_write(chip, voice3 + sid_freq_hi, 0xFF);
    tamsu_chip_write(chip, voice3 + sid_control, sid_noise);
    EXPECT_EQ(tamsu_chip_read(chip, sid_osc3), 0xFE);

    // Bit 19 is high before and after this step, and low in between.
    tamsu_waveform_generator_t& wave = chip.voices[2].wave;
    wave.accumulator = 0x90000;
    // 16 * 0xFFFF takes the accumulator from 0x90000 to 0x18FFF0, past 0x100000, where bit 19
    // falls, and 0x180000, where it rises. Comparing only the two ends would miss that. One shift
    // turns 0x7FFFF8 into 0x7FFFF0.
    tamsu_chip_clock_delta(chip, 16);
    EXPECT_EQ(wave.shift_register, 0x7FFFF0U);

    tamsu_chip_write(chip, voice3 + sid_control, sid_noise | sid_test);
    tamsu_chip_clock_delta(chip, 100);
    EXPECT_EQ(tamsu_chip_read(chip, sid_osc3), 0);
    tamsu_chip_write(chip, voice3 + sid_control, sid_noise);
    EXPECT_EQ(tamsu_chip_read(chip, sid_osc3), 0xFE);
}

TEST(TamsuChip, SourceHeldByItsTestBitSynchronisesNothing) {
    tamsu_chip_t chip(sid_model_t::mos6581, true);
    tamsu_chip_write(chip, sid_registers_per_voice + sid_freq_hi, 0x80);
    tamsu_chip_write(chip, voice3 + sid_freq_hi, 0x10);
    tamsu_chip_write(chip, voice3 + sid_control, sid_sawtooth | sid_sync);
    // Voice 2 adds 0x8000 a cycle, so its top bit rises at cycle 256. Voice 3 adds 0x1000 and
    // stands at 0xFF000 one cycle earlier, which reads as 15; the rise then clears it where 16 was
    // due.
    tamsu_chip_clock_delta(chip, 255);
    EXPECT_EQ(tamsu_chip_read(chip, sid_osc3), 15);
    tamsu_chip_clock_delta(chip, 1);
    EXPECT_EQ(tamsu_chip_read(chip, sid_osc3), 0);

    tamsu_chip_write(chip, sid_registers_per_voice + sid_control, sid_test);
    tamsu_chip_clock_delta(chip, 160);
    // 160 * 0x1000 is 0xA0000, which reads as 10. If the rise of cycle 256 still counted while the
    // test bit holds voice 2, voice 3 would be stuck at 0.
    EXPECT_EQ(tamsu_chip_read(chip, sid_osc3), 10);
}

TEST(TamsuChip, AttackComesLateWhenTheRateCounterIsAtOrPastItsPeriod) {
    // From the count, round through $7FFF to 9, and from 1 up to 9 again.
    for (const auto& [count, first_step] :
         {std::pair{8, 1}, {9, 0x8000 + 8}, {1000, 0x8000 - 991 + 8}}) {
        tamsu_chip_t chip(sid_model_t::mos6581, false);
        // The slowest release lets the rate counter run up to `count` without reaching a period
        // first. Attack stays 0, whose period is 9, so from 8 a single cycle is enough.
        tamsu_chip_write(chip, voice3 + sid_sustain_release, 0x0F);
        tamsu_chip_clock_delta(chip, count);
        tamsu_chip_write(chip, voice3 + sid_control, sid_gate);
        tamsu_chip_clock_delta(chip, first_step - 1);
        // Reading 0 one cycle early and 1 on time pins the step to its exact cycle.
        EXPECT_EQ(tamsu_chip_read(chip, sid_env3), 0) << count;
        tamsu_chip_clock_delta(chip, 1);
        EXPECT_EQ(tamsu_chip_read(chip, sid_env3), 1) << count;
    }
}

TEST(TamsuChip, CutoffAndResonanceFollowTheirCurves) {
    tamsu_filter_t filter;
    tamsu_filter_init(filter, true);
    EXPECT_EQ(filter.w0, 1515);
    EXPECT_EQ(filter.inverse_q, 1448);
    tamsu_filter_write_res_filt(filter, 0xF0);
    // Full resonance lowers the factor: in units of 1024 it goes from 1.414 to 0.585.
    EXPECT_EQ(filter.inverse_q, 599);

    // Midway between two points the cubic lies above their mean by an eighth of the width times
    // the fall in slope: (1950 + 3200) / 2 + 16 * (2300 - 1800) / 256 Hz.
    for (const auto& [cutoff, hertz] : {std::pair{960, 2606}, {1024, 3200}, {2047, 4100}}) {
        tamsu_filter_write_fc_hi(filter, u8(cutoff >> 3));
        // Only the low three bits count here. For 2047 the high byte is 255 and this one gets
        // 0xFF, so the filter has to ignore the upper five.
        tamsu_filter_write_fc_lo(filter, u8(cutoff));
        EXPECT_NEAR(filter.w0 / 6.5884, hertz, 1.2);
    }
}

TEST(TamsuChip, OutputStageFollowsJumpsWhoseProductsExceed32Bits) {
    // In eight cycles the low-pass goes 3276 / 2^12 of the way, and the high-pass 840 / 2^20.
    tamsu_external_filter_t stage{.low_pass = -500000};
    tamsu_external_filter_clock(stage, 8, 524000);
    // The jump of 1024000 times 3276 is about 3.35 * 10^9, beyond a signed 32-bit value. The stage
    // should land on 319000.
    EXPECT_EQ(stage.low_pass, -500000 + 3276 * (1024000 / 4096));

    stage = {.low_pass = 3 << 20};
    // Input equal to the low-pass level keeps that part still, so only the high-pass moves, from
    // 0. Its product, 3 * 2^20 * 840, is about 2.64 * 10^9.
    tamsu_external_filter_clock(stage, 8, stage.low_pass);
    EXPECT_EQ(stage.high_pass, 3 * 840);
}

} // namespace
