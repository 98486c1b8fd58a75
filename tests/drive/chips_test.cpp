// The VIA, the RIOT and the WD1770, as programs in the drive see them. A read of an absolute
// address happens in the instruction's fourth cycle, so one that follows a store sees 3 cycles
// gone.

#include "drive/unit.h"
#include "services/resources.h"
#include "support/test_drive.h"

#include <gmock/gmock.h>

namespace {

struct case_t {
    const char* what;
    const char* source;
    bytes_t expected;
};

// Each source gets an RTS, so it must leave the stack as it found it. The cases run in turn on the
// same drive without a new start, so timers, latches and flags carry over from one to the next.
void check(std::initializer_list<case_t> cases, int dnr = 0) {
    for (const case_t& c : cases)
        EXPECT_EQ(test_drive_call(std::string(c.source) + "\n rts", dnr), c.expected) << c.what;
}

TEST(Via, TimersCountFlagAndReload) {
    test_drive_boot(DRIVE_TYPE_1541II);
    // The third case depends on the second: the timer that was started with 3 flags after that
    // case's last read, and this is the $40 it finds. In the first, a latch of 22 gives a period
    // of 24, so the read after 33 cycles comes 9 after the reload and sees 22 - 9 = 13.
    check({
        {"timer 1 has a period of its latch + 2, in one-shot mode too",
         R"(
            put VIA1+T1_LOW,22
            put VIA1+T1_HIGH,0
            repeat 5
            lda VIA1+T1_LOW     ; after 3, 13, 23, 33 and 43 cycles
            note
            repend)",
         {19, 9, 0xFF, 13, 3}},
        {"its flag rises inside the instruction in which it runs out",
         R"(
            put VIA1+T1_LOW,2
            put VIA1+T1_HIGH,0
            lda VIA1+IFR
            note
            put VIA1+T1_LOW,3
            put VIA1+T1_HIGH,0
            lda VIA1+IFR
            note)",
         {0x40, 0x00}},
        {"only the low byte acknowledges it, and a one-shot flags once",
         R"(
            lda VIA1+T1_HIGH
            lda VIA1+IFR
            note
            lda VIA1+T1_LOW
            lda VIA1+IFR
            note)",
         {0x40, 0x00}},
        {"a new latch waits for the next reload",
         R"(
            put VIA1+T1_LOW,20
            put VIA1+T1_HIGH,0
            put VIA1+T1_LATCH_LOW,100
            lda VIA1+T1_LOW     ; after 9 cycles
            note
            note
            lda VIA1+T1_LOW     ; after 25, and 3 since the reload
            note)",
         {11, 11, 97}},
        {"timer 2 runs on through zero",
         R"(
            put VIA1+IFR,$7f
            put VIA1+T2_LOW,12
            put VIA1+T2_HIGH,0
            lda VIA1+T2_LOW
            note
            lda VIA1+IFR        ; after 13 cycles
            and #$20
            note
            lda VIA1+T2_LOW     ; after 25
            note
            lda VIA1+T2_HIGH
            note
            lda VIA1+IFR
            and #$20
            note)",
         {9, 0x20, 0xF3, 0xFF, 0}},
        {"a read-modify-write instruction writes what it read first",
         R"(
            put VIA1+T2_HIGH,0
            put VIA1+T1_LOW,0
            put VIA1+T1_HIGH,0
            lsr VIA1+IFR        ; $60, then $30
            lda VIA1+IFR
            note)",
         {0}},
    });
}

TEST(Via, Timer1DrivesPb7) {
    test_drive_boot(DRIVE_TYPE_1541II);
    // Reads are 12 cycles apart and the period is 24, so PB7 shows each level for two reads. With
    // $c0 in ACR it toggles at every period; with $80, one-shot, it rises once and stays high.
    const std::string sample = R"(
            put VIA1+T1_LOW,22
            put VIA1+T1_HIGH,0
            repeat 7
            lda VIA1+PRB        ; after 3, 15, 27, 39, 51, 63 and 75 cycles
            and #$80
            note
            repend
            rts)";
    EXPECT_EQ(test_drive_call("put VIA1+ACR,$c0" + sample),
              (bytes_t{0, 0, 0x80, 0x80, 0, 0, 0x80}));
    EXPECT_EQ(test_drive_call("put VIA1+ACR,$80" + sample),
              (bytes_t{0, 0, 0x80, 0x80, 0x80, 0x80, 0x80}));
}

TEST(Via, ContinuousTimerInterruptsOnceAPeriod) {
    // A latch of 98 makes a period of 100 cycles, so ten interrupts fit in the 1050 and the
    // eleventh has some 50 to spare. VIA2's own interrupts are disabled because its timer is
    // polled. The handler reads T1_LOW to acknowledge the flag, or the interrupt would be taken
    // again right after RTI; it does so with BIT because the waiting loop needs the $20 in A.
    test_drive_boot(DRIVE_TYPE_1541II);
    // The second timer of the other VIA stops the count after 1050 cycles.
    EXPECT_EQ(test_drive_call(R"(
        put VIA2+IER,$7f
        put IRQ_HANDLER,<tick
        put IRQ_HANDLER+1,>tick
        put VIA1+ACR,$40
        put VIA1+IER,$c0
        lda VIA1+IER
        note
        put VIA2+T2_LOW,<1050
        put VIA2+T2_HIGH,>1050
        put VIA1+T1_LOW,98
        put VIA1+T1_HIGH,0
        ldy #0
        lda #$20
        cli
wait:   bit VIA2+IFR
        beq wait
        sei
        tya
        note
        rts
tick:   iny
        bit VIA1+T1_LOW
        rti)"),
              (bytes_t{0xC2, 10}));
}

TEST(Via, ControlLinesFlagTheirEdgesAndShakeHands) {
    test_drive_boot(DRIVE_TYPE_1541II);
    via_state_t& via = drive[0].via1;
    // Clears the flags, sets PCR, signals the same level on all four lines, and returns the flags
    // that are left after `access`. Bit 7 is masked off since it depends on IER as well.
    const auto flags_after = [&](int pcr, bool level, const std::string& access) {
        test_drive_call("put VIA1+IFR,$7f\n put VIA1+PCR," + std::to_string(pcr) + "\n rts");
        for (const auto line : {via_line_t::ca1, via_line_t::ca2, via_line_t::cb1, via_line_t::cb2})
            via_signal(via, line, level);
        return test_drive_call(access + "\n lda VIA1+IFR\n and #$7f\n note\n rts").at(0);
    };
    EXPECT_EQ(flags_after(0x00, false, "lda VIA1+PRA_QUIET"), 0x1B);
    EXPECT_EQ(flags_after(0x00, true, ""), 0x00);
    // The lines were already high after the call before. A signal therefore counts as an edge in
    // its direction even if the level repeats; here it flags CA1 and CB2, which $41 sets to the
    // rising edge.
    EXPECT_EQ(flags_after(0x41, true, ""), 0x0A);
    EXPECT_EQ(flags_after(0x00, false, "lda VIA1+PRA"), 0x18);
    EXPECT_EQ(flags_after(0x00, false, "stx VIA1+PRB"), 0x03);
    // With $22, CA2 and CB2 are independent inputs: access to the ports clears the flags of CA1
    // and CB1 but leaves theirs, $01 and $08.
    EXPECT_EQ(flags_after(0x22, false, "lda VIA1+PRB\n sta VIA1+PRA"), 0x09) << "independent";
    EXPECT_EQ(flags_after(0x88, false, ""), 0x12) << "outputs";

    // PCR still holds the $88 of the last call, which makes CA2 and CB2 handshake outputs. Reading
    // port A pulls CA2 low until the next active edge on CA1.
    test_drive_call("lda VIA1+PRA\n lda VIA1+PRB\n rts");
    EXPECT_FALSE(via.ca2_out);
    EXPECT_TRUE(via.cb2_out) << "port B shakes hands only when written";
    via_signal(via, via_line_t::ca1, false);
    EXPECT_TRUE(via.ca2_out);
}

TEST(Riot, TimerCountsAtItsPrescalerAndThenEveryCycle) {
    test_drive_boot(DRIVE_TYPE_8050);
    // In the first case the last two reads, 10 cycles apart, differ by 10, as the prescaler no
    // longer applies after zero. In the last, the first chip's timer runs out before CLI and must
    // not interrupt. A turn of INY / BNE takes 5 cycles, so 26 turns end at 130 and the 27th INY
    // at 132, when the interrupt is taken. Three PLAs drop the status and return address it
    // pushed, so that RTS leaves the test.
    check({
        {"counting",
         R"(
            put $0295,4         ; by 8
            repeat 5
            lda $0284           ; after 3, 13, 23, 33 and 43 cycles
            note
            repend)",
         {3, 2, 1, 0xF6, 0xEC}},
        {"0 flags at once; the timer acknowledges the flag, and the flags do not",
         R"(
            put $029e,0
            lda $0285
            note
            lda $0285
            note
            lda $0284
            lda $0285
            note)",
         {0x80, 0x80, 0}},
        {"only the second chip interrupts, when its count reaches 0",
         R"(
            put IRQ_HANDLER,<tick
            put IRQ_HANDLER+1,>tick
            put $021c,1
            ldy #0
            cli
            put $029e,3         ; 2 * 64 cycles: noticed at 130, and taken at 132
wait:       iny
            bne wait
tick:       tya
            note
            lda $0284
            pla
            pla
            pla)",
         {27}},
    });
}

TEST(DriveTimers, ARebaseOfTheClockChangesNeitherCountsNorFlags) {
    test_drive_boot(DRIVE_TYPE_1541II);
    drive_t& unit = drive[0];
    // Moves the clock straight to `clk` without running code, then dispatches the alarms that are
    // due by then.
    const auto run_until = [&](clk_t clk) {
        unit.clk = clk;
        alarm_context_dispatch(unit.cpu.alarm_context, unit.clk);
    };
    constexpr uint16_t riot_timer = 0x0C;
    constexpr uint16_t riot_flags = 0x05;
    constexpr uint16_t riot_start_by_1024 = 0x1F;

    // All three start 2000 cycles before the rebase, and flag 4096 cycles after their start.
    via_reset(unit.via1);
    via_reset(unit.via2);
    // The VIA timers start at $0FFF and flag one cycle after reaching 0, at 4096. The RIOT starts
    // at 5 by 1024 and reaches 0 after 4 * 1024, the same 4096 cycles.
    run_until(clk_guard_limit - 2000);
    via_store(unit.via1, via_t1_counter_low, 0xFF);
    via_store(unit.via1, via_t1_counter_high, 0x0F);
    via_store(unit.via1, via_t2_low, 0xFF);
    via_store(unit.via1, via_t2_high, 0x0F);
    riot_store(unit.riot2, riot_start_by_1024, 5);
    run_until(clk_guard_limit);
    // The rebase lowers `unit.clk`, so later targets must be relative to it and not to the limit.
    ASSERT_NE(clk_guard_prevent_overflow(unit.cpu.clk_guard), 0U);

    EXPECT_EQ(via_read(unit.via1, via_t1_counter_low), lo(0x0FFF - 2000));
    // Timer 2 is read by its high byte, since a read of the low one would acknowledge its flag.
    EXPECT_EQ(via_read(unit.via1, via_t2_high), hi(0x0FFF - 2000));
    EXPECT_EQ(riot_read(unit.riot2, riot_timer), 3);
    // 2000 + 2095 cycles is one short of 4096: no flag may have risen early, and one cycle later
    // all three must be up.
    run_until(unit.clk + 2095);
    EXPECT_EQ(via_read(unit.via1, via_ifr), 0);
    EXPECT_EQ(riot_read(unit.riot2, riot_flags), 0);
    run_until(unit.clk + 1);
    EXPECT_EQ(via_read(unit.via1, via_ifr), 0x60);
    EXPECT_EQ(riot_read(unit.riot2, riot_flags), 0x80);
}

TEST(Wd1770, AnswersCommandsWithItsStatusBits) {
    test_drive_boot(DRIVE_TYPE_1581);
    // The reads in the first case are 51 cycles apart: 4 for LDA, 6 for the note, 2 for LDY and 39
    // for the eight turns of DEY / BNE. They fall on either side of the 50 and 100 cycles. In the
    // second case $40 steps in without touching the track register, and $50 then sets it to 2, the
    // head's own track. $63fd is a mirror of $6001.
    check({
        {"it is busy for 100 cycles, and the motor spins up in 50",
         R"(
            put $6000,$08
            repeat 3
            lda $6000           ; after 3, 54 and 105 cycles
            note
            ldy #8
            dey
            bne .-1
            repend)",
         {0x81, 0xA1, 0xA0}},
        {"the head stops at track 0, and only some steps update the register",
         R"(
            put $6000,$70
            put $6000,$40
            lda $6001
            note
            put $6000,$50
            lda $63fd
            note)",
         {0, 2}},
        {"an ID field comes before the data register",
         R"(
            put $6003,$77
            put $6000,$c0
            lda $6000
            note
            repeat 7
            lda $6003
            note
            repend)",
         {0x03, 0, 0, 1, 2, 0xFF, 0xFF, 0x77}},
    });
}

TEST(DriveMemory, EachModelHasItsOwnMap) {
    test_drive_boot(DRIVE_TYPE_8250, {"-drive9type", "0"});
    check({{"mirrors of the zero page, the buffers and the RIOTs",
            R"(
            put $0d30,1
            lda $30
            note
            put $2c05,2
            lda $2005
            note
            lda $1005
            note
            put $0e83,0
            lda $0282
            and #$07
            note
            lda $5100
            note)",
            {1, 2, 0, 0, 0x51}}});

    // Where a model has nothing at an address, the read returns the byte last on the bus, the high
    // byte of the operand: $08 for $0800 on a 1541, whereas the 1581 has RAM there and returns the
    // $11 just stored.
    constexpr char probe[] = R"(
            put $0800,$11
            lda $0800
            note
            lda $1bf0+DDRB
            note
            lda $2001
            note
            lda $4000
            note
            lda $9000
            note)";
    const std::pair<int, bytes_t> models[] = {
        {DRIVE_TYPE_1541, {0x08, 0x1A, 0x20, 0x40, 0x90}},
        {DRIVE_TYPE_1571, {0x08, 0x1A, 0x00, 0xFF, 0xFF}},
        {DRIVE_TYPE_1581, {0x11, 0x00, 0x20, 0x08, 0xFF}},
    };
    // Unit 8 is switched off, and each model then runs as unit 9, which the 1 passed to `check`
    // selects.
    ASSERT_TRUE(resources_set_value("Drive8Type", 0));
    for (const auto& [type, expected] : models) {
        ASSERT_TRUE(resources_set_value("Drive9Type", type));
        test_drive_run(5000);
        check({{drive_model(type).name, probe, expected}}, 1);
    }
}

} // namespace
