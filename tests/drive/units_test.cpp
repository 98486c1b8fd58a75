// The units as a whole: ROMs, settings, and how their processors keep step with the computer.

#include "c64/machine.h"
#include "drive/drive.h"
#include "drive/unit.h"
#include "media/upcalls.h"
#include "services/resources.h"
#include "support/build_paths.h"
#include "support/test_window.h"
#include "transfers.h"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;
using testing::Not;

// The setting DriveTrueEmulation can be set to 1 without any ROM image, but unit 8 stays disabled.
// The kernal load therefore has to succeed without the drive's processor.
TEST(DriveRoms, WithoutAnyTheVirtualDriveServes) {
    test_machine_boot({"-truedrive", "-8", make_disk("disk.d64", {file_to_load()})});
    EXPECT_THAT(log_text(),
                HasSubstr("Drive: Error: 1001 ROM image not found.  Hardware-level 1001/8050/8250 "
                          "emulation is not available.\nDrive: Error: No ROM image found at all!"));
    ASSERT_TRUE(resources_set_value("DriveTrueEmulation", 1));
    EXPECT_FALSE(drive_is_enabled(8));
    start_kernal_load();
    EXPECT_TRUE(kernal_load_succeeds());

    // The monitor may still work every register of every model.
    for (const int type : {1541, 1571, 1581}) {
        ASSERT_TRUE(resources_set_value("Drive8Type", type));
        test_drive_poke(0, patterned_bytes(0x10000));
        // The poke writes all 64 KB, registers included, and has to return for each model. One
        // byte is compared: $07FF is RAM in all three, and the last of the 2 KB in a 1541 or 1571.
        EXPECT_EQ(test_drive_peek(0, 0x10000).at(0x7FF), patterned_bytes(0x10000)[0x7FF]);
    }
}

TEST(DriveRoms, AUnitRunsOnlyWithTheRomOfItsType) {
    test_machine_boot({"-truedrive", "-dos1541II", test_rom("dos"), "-8",
                       make_disk("disk.d64", {file_to_load()})});
    EXPECT_FALSE(drive_is_enabled(8));
    EXPECT_EQ(resources_get_int("Drive8Type"), 1541);
    start_kernal_load();
    EXPECT_TRUE(kernal_load_succeeds());

    // The second argument counts units from 0, so 0 is unit 8. The ROM at hand is the 1541-II's,
    // type 1542, so that type passes and 1571 does not. A refused type must leave the 1542
    // selected and running.
    EXPECT_FALSE(drive_check_type(1571, 0));
    EXPECT_TRUE(drive_check_type(1542, 0));
    ASSERT_TRUE(resources_set_value("Drive8Type", 1542));
    EXPECT_FALSE(resources_set_value("Drive8Type", 1571));
    EXPECT_EQ(resources_get_int("Drive8Type"), 1542);
    EXPECT_TRUE(drive_is_enabled(8));

    // A file that is not there is refused, while the test DOS is accepted with a warning because
    // its sum is unknown. With a 1541 ROM loaded, unit 9 can become a 1541 as well, and the window
    // shows two drives.
    EXPECT_FALSE(resources_set_value("DosName1541", "missing"));
    ASSERT_TRUE(resources_set_value("DosName1541", test_rom("dos")));
    EXPECT_THAT(log_text(), HasSubstr("Drive: Warning: Unknown 1541 ROM image.  Sum: "));
    EXPECT_TRUE(resources_set_value("Drive9Type", 1541));
    EXPECT_EQ(test_window.drives.size(), 2U);
}

// The 1581's DOS skips its self-test, but not the flag store at its end that arms the autoloader.
TEST(DriveRoms, A1581StartsAsAfterAPassingSelfTest) {
    test_drive_boot(DRIVE_TYPE_1581, {"-dos1581", test_rom("dos_1581")});
    constexpr uint16_t flag_seen = 0x40;
    constexpr uint16_t wait_turns = 0x41;
    constexpr uint16_t waiting = 0xAFCA;
    constexpr uint16_t waiting_length = 10;
    EXPECT_EQ(test_drive_peek(flag_seen, 1), bytes_t{0x80});

    // The drive goes round its waiting loop, about 135 times in 2030 drive cycles.
    const uint8_t turns = test_drive_peek(wait_turns, 1)[0];
    // 1000 cycles of a PAL computer last 1015 microseconds, in which a 2 MHz processor makes 2030
    // cycles. At some 15 cycles a turn this gives the 135 turns.
    test_drive_run(1000);
    EXPECT_THAT(drive[0].cpu.regs.pc,
                testing::AllOf(testing::Ge(waiting), testing::Lt(waiting + waiting_length)));
    // The counter is a single byte and may wrap between the two looks. The cast takes the
    // difference modulo 256: from 200 to 79 is -121, which becomes 135.
    EXPECT_THAT(uint8_t(test_drive_peek(wait_turns, 1)[0] - turns),
                testing::AllOf(testing::Gt(120), testing::Lt(150)));
}

TEST(DriveSettings, RefuseWhatMakesNoSense) {
    test_drive_boot(DRIVE_TYPE_1541);
    const std::pair<const char*, int> refused[] = {
        {"Drive8Type", 1234},           {"Drive8IdleMethod", 3}, {"Drive9IdleMethod", -1},
        {"Drive9ExtendImagePolicy", 3}, {"DriveSyncFactor", 0},  {"DriveSyncFactor", -3},
    };
    for (const auto& [name, value] : refused) {
        EXPECT_FALSE(resources_set_value(name, value)) << name;
        EXPECT_NE(resources_get_int(name), value) << name;
    }
    // There is no IEEE-488 bus.
    EXPECT_FALSE(drive_check_type(2031, 1));
    // Unlike the values above, this type is accepted by the setter, which reports success although
    // the unit keeps its 1541. The result of the call alone does not tell whether the type has
    // changed.
    EXPECT_TRUE(resources_set_value("Drive9Type", 2031));
    EXPECT_EQ(resources_get_int("Drive9Type"), 1541);
}

TEST(DriveSettings, ADualDriveTakesThePlaceOfUnit9) {
    test_drive_boot(DRIVE_TYPE_8050, {"-drive9type", "1541"});
    EXPECT_EQ(resources_get_int("Drive9Type"), 0);
    // Setting a type for unit 9 succeeds here too, but the unit stays disabled and the log has a
    // warning.
    EXPECT_TRUE(resources_set_value("Drive9Type", 1541));
    EXPECT_FALSE(drive_is_enabled(9));
    EXPECT_THAT(log_text(), HasSubstr("Drive 9: Warning: Dual disk drive disables second"));

    test_drive_call("put $0282,$08\n put $0283,$38\n rts");
    test_machine_run_frames(1);
    // Unit 9 is off, so the second indicator belongs to the second mechanism of unit 8.
    ASSERT_EQ(test_window.drives.size(), 2U);
    EXPECT_EQ(test_window.drives[0], (drive_indicator_t{"8: Track: 38.0", led_t::off}));
    EXPECT_EQ(test_window.drives[1].led, led_t::red);
}

TEST(DriveSettings, A1581InheritsNoByteReadyFromASpinning1541) {
    test_drive_boot(DRIVE_TYPE_1541);
    // Clears V, waits 256 turns if X is 0 on entry, and notes V alone, which is bit 6 of the
    // status byte. X is 0 again after the loop. On a 1541 each byte that passes the head sets V
    // through the processor's overflow input, and the wait of 1279 cycles is long enough for many
    // bytes.
    const char* const overflow_flag = R"(
        clv
wait:   dex
        bne wait
        php
        pla
        and #$40
        note
        rts)";
    test_drive_call("lda #18\n jsr SEEK\n ldx #0\n rts");
    EXPECT_EQ(test_drive_call(overflow_flag), bytes_t{0x40});
    ASSERT_TRUE(resources_set_value("Drive8Type", 1581));
    test_drive_run(5000);
    EXPECT_EQ(test_drive_call(overflow_flag), bytes_t{0});
}

TEST(DriveSettings, ADriveThatIsSwitchedOnAgainGoesOnFromTheComputersNewTime) {
    test_drive_boot(DRIVE_TYPE_1541II);
    const std::string snapshot = scratch_path("virtual.ysf");
    ASSERT_TRUE(resources_set_value("DriveTrueEmulation", 0));
    // This snapshot holds an earlier time and a drive that is switched off. Loading it later sets
    // the computer's clock back while the drive's own clock has moved on.
    ASSERT_TRUE(machine_write_snapshot(snapshot));
    ASSERT_TRUE(resources_set_value("DriveTrueEmulation", 1));
    test_drive_run(100000);

    const clk_t clk = drive[0].clk;
    ASSERT_TRUE(machine_read_snapshot(snapshot));
    test_drive_run(30000);
    ASSERT_TRUE(resources_set_value("DriveTrueEmulation", 1));
    test_drive_run(0x4000);
    // Only the last $4000 cycles may count, not the 30000 that passed while the drive was off.
    // $4000 is a quarter of 65536, and 65536 PAL cycles are 66517 drive cycles, so the drive
    // advances by about 16629.
    EXPECT_NEAR(drive[0].clk - clk, 66517 / 4, 60);
}

/// Returns how often the test DOS goes round its idle loop in five frames.
int idle_turns() {
    test_drive_run(20000);
    // The DOS counts its turns in $13 and $14, low byte first. Five PAL frames are about 98280
    // cycles, too few for the 16 bits to overflow.
    test_drive_poke(0x13, {0, 0});
    test_machine_run_frames(5);
    return get_le16(test_drive_peek(0x13, 2), 0);
}

TEST(DriveIdling, EachMethodSpendsItsOwnTimeInTheIdleLoop) {
    test_drive_boot(DRIVE_TYPE_1541, {"-drive9type", "1542"});
    EXPECT_EQ(test_drive_peek(0x12, 1, 0), bytes_t{0}) << "the self-test is patched out";
    EXPECT_EQ(test_drive_peek(0x12, 1, 1), bytes_t{2}) << "but not of a 1541-II";
    // The method set after booting leaves a few turns in each frame. Method 0 runs the loop in
    // full, thousands of turns, and method 1 runs none of it while the computer leaves the bus
    // alone.
    EXPECT_THAT(idle_turns(), testing::AllOf(testing::Gt(5), testing::Lt(30)));
    ASSERT_TRUE(resources_set_value("Drive8IdleMethod", 0));
    EXPECT_GT(idle_turns(), 3000);
    ASSERT_TRUE(resources_set_value("Drive8IdleMethod", 1));
    EXPECT_EQ(idle_turns(), 0);

    // A drive that is still starting makes up for any pause, and later for 17 seconds at most.
    drive_cpu_execute(drive[0], maincpu_clk + 1000000);
    const clk_t clk = drive[0].clk;
    EXPECT_THAT(log_text(), Not(HasSubstr("Skipping")));
    // Since the call above $1000000 cycles have passed, that is 16777216, or 17 seconds at 985248
    // a second. Such a pause is dropped whole: the drive's clock does not move at all.
    drive_cpu_execute(drive[0], maincpu_clk + 1000000 + 0x1000000);
    EXPECT_EQ(drive[0].clk, clk);
    EXPECT_THAT(log_text(), HasSubstr("Drive 8: Skipping cycles."));
}

TEST(DriveCpu, RunsExactlyTheConvertedCyclesHoweverOftenItIsAsked) {
    test_drive_boot(DRIVE_TYPE_1541II, {"-drive9type", "1581"});
    // The settings -1 and -2 stand for the factors of a PAL and an NTSC computer; a positive
    // setting is the factor itself.
    for (const auto& [setting, factor] : {std::pair(-1, 66517), {-2, 64079}, {70000, 70000}}) {
        ASSERT_TRUE(resources_set_value("DriveSyncFactor", setting));
        const std::array start = {drive[0].clk, drive[1].clk};
        // The steps add up to 65536, and the factor is the number of 1 MHz drive cycles in that
        // many computer cycles. So unit 8 must advance by the factor itself, and the 2 MHz 1581 by
        // twice as much, with no rounding error piling up from step to step.
        for (clk_t step : {1, 2, 3, 4096, 4097, 57000, 337})
            drive_cpu_execute(maincpu_clk += step);
        EXPECT_NEAR(drive[0].clk - start[0], factor, 8);
        EXPECT_NEAR(drive[1].clk - start[1], 2 * factor, 8);
    }
}

TEST(DriveCpu, TimersKeepTheirPaceAcrossARebaseOfEitherClock) {
    test_drive_boot(DRIVE_TYPE_8050);
    drive_t& unit = drive[0];
    test_drive_call("rts");
    // Puts the drive's clock 20000 cycles below the limit, so that it has to be set back while the
    // timer below is still counting. The chips are reset after the leap, so that they start from
    // the new time.
    const clk_t leap = clk_guard_limit - 20000 - unit.clk;
    unit.cpu.stop_clk = unit.clk += leap;
    drive_cpu_reset_chips(unit);
    test_drive_load(R"(
        put $029f,101           ; 100 * 1024 cycles
wait:   bit $0285
        bpl wait
        rts)");
    // The computer's clock is set back while the drive is far behind.
    unit.cpu.sync_main_clk += 0xFFE00000 - 50000;
    drive_prevent_clk_overflow(0xFFE00000);

    const clk_t start = maincpu_clk;
    test_drive_finish();
    // The clock started just below its limit, so a small value shows that it was set back on the
    // way.
    EXPECT_LT(unit.clk, 0x200000U);
    // 102400 drive cycles are 100889 cycles of the computer. The drive was already 50000 behind
    // and makes up for those at once, which leaves about 50889 to wait.
    EXPECT_NEAR(maincpu_clk - start, 102400 * 0.985248 - 50000, 600);
}

TEST(DriveCpu, ADisabledUnitStandsStillEvenWithACable) {
    test_drive_boot(DRIVE_TYPE_1541, {"-parallel8"});
    ASSERT_TRUE(resources_set_value("DriveTrueEmulation", 0));
    const clk_t clk = drive[0].clk;
    test_machine_run_frames(2);
    // The cable joins the drive to port B of CIA 2, so these reads concern unit 8 directly. Even
    // they must not move its clock, and A holds what $DD01 gave.
    test_machine_call("lda $dd0d\n lda $dd01\n rts");
    EXPECT_EQ(drive[0].clk, clk);
    EXPECT_EQ(maincpu_regs.a, 0);
}

TEST(DriveCpu, AJamResetsTheMachineEvenWhereTheDosStarts) {
    bytes_t rom = read_file(test_rom("dos"));
    // $02 is an opcode that halts a 6502. The ROM file starts at $C000, so the DOS's entry at
    // $EAA0 lies at offset $2AA0.
    rom[0xEAA0 - 0xC000] = 0x02;
    test_machine_start({"-truedrive", "-dos1541", write_file("jammed", rom)});
    // A mark in the computer's RAM: it is lost when the machine resets and fills its memory anew.
    mem_ram[0x8000] = 0x42;
    maincpu_run(20000);
    EXPECT_NE(mem_ram[0x8000], 0x42);
}

TEST(DriveCpu, FetchesThroughTheMapWhereTheRomEnds) {
    test_drive_boot(DRIVE_TYPE_1571);
    // A branch leads from $8000 to the unmapped $7F82, which reads as three bytes of RRA.
    drive[0].rom[0x8000] = 0x90;
    drive[0].rom[0x8001] = 0x80;
    test_drive_load("clc\n jmp $8000");
    // Steps until the processor has gone past $7F82 within page $7F, when the first opcode from
    // the unmapped area has been executed. That opcode is $7F, the same as the page's number.
    while (hi(drive[0].cpu.regs.pc) != 0x7F || drive[0].cpu.regs.pc == 0x7F82)
        test_drive_run(1);
    EXPECT_EQ(lo(drive[0].cpu.last_opcode_info), 0x7F);

    // The operand of an instruction at $FFFF lies at $0000.
    drive[0].rom[0xFFFF] = 0x4C;
    const program_t program = test_drive_load("jmp $ffff\nback: inx\n rts");
    // $0000 and $0001 supply the target of the jump, low byte first. The program notes nothing
    // itself; the one result counted below comes from the inx at back, so it proves that the jump
    // arrived there.
    test_drive_poke(0, {lo(program.symbols.at("back")), hi(program.symbols.at("back"))});
    EXPECT_EQ(test_drive_finish().size(), 1U);
}

} // namespace
