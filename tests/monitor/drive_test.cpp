/*
 * Stops, steps and patches the processor of an emulated disk drive from the monitor while the
 * computer runs its own program. The drive runs a tiny replacement ROM that counts in $0300, and
 * it catches up with the computer when the computer reads $dd00. A stop of the drive can thus fall
 * inside an instruction of the computer, and the tests follow what then happens to registers,
 * interrupts and checkpoints.
 */
#include "transcript.h"

#include "services/resources.h"
#include "support/assemble.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::HasSubstr;
using testing::Not;

namespace {

// The vectors fill $fffc to $ffff, so the assembled code covers the 16 KB from $c000 to the end of
// memory.
constexpr const char* counting_dos = R"(
reset:      ldx #$ff            ; c000
            txs                 ; c002
loop:       jsr count           ; c003
            jmp loop            ; c006
count:      inc $0300           ; c009
            rts                 ; c00c
            org $fffc
            .word reset, reset)";

/// The drive catches up, and so stops, in the middle of the LDA.
constexpr const char* reading_the_bus = R"(
            ldx #20             ; c000
delay:      dex                 ; c002
            bne delay           ; c003
            lda $dd00           ; c005
            sta $1000           ; c008
idle:       jmp idle            ; c00b
)";

void stand_before_a_drive() {
    // Both models get the same ROM, as the last test changes the drive's model while it runs.
    const std::string rom = write_file("dos", assemble(counting_dos).code);
    stand_before(reading_the_bus,
                 {"-dos1541", rom, "-dos1541II", rom, "-truedrive", "-drive8type", "1541"});
}

} // namespace

TEST(MonitorDrive, IsStoppedSteppedAndPatched) {
    stand_before_a_drive();
    // The count at $0300 proves what has run. It is set to 40; stepping over the JSR makes it 41,
    // returning from the subroutine 42, and the INC at $c009 makes it 43. While the drive is
    // stopped, a snapshot is refused.
    expect_transcript(R"(
** Monitor
(C:$c000) break 8:c003; dev 8:
BREAK: 1 A:$c003   enabled
Setting default device to `Disk8'
(8:$0000) x
#1 (Break) .8:c003   20 09 C0   JSR $C009

** Monitor
(8:$c003) del 1; > 300 40; n
.8:c006   4C 03 C0   JMP $C003

** Monitor
(8:$c006) z 2
Stepping through the next 2 instruction(s).
.8:c009   EE 00 03   INC $0300

** Monitor
(8:$c009) ret
.8:c006   4C 03 C0   JMP $C003

** Monitor
(8:$c006) h 300 300 42; w store 300; g c009
0300
WATCH: 2 A:$0300 store   enabled
#2 (Watch-store) .8:c00c   60         RTS

** Monitor
(8:$c00c) h 300 300 43; dump "state"
0300
Cannot write snapshot file.
(8:$c00c) a 500 jmp 500 :
(8:$0503) del 2; g 500
)");
    // The menu stops the computer, whichever processor stopped last.
    expect_transcript(R"(
** Monitor
(8:$0503) dev c:; z
Setting default device to `Computer'
.C:c00b   4C 0B C0   JMP $C00B

** Monitor
(C:$c00b) x
)");
}

TEST(MonitorDrive, ItsStopChangesTheComputersRegistersAtTheNextInstruction) {
    stand_before_a_drive();
    output_of("dump \"state\"");
    // The LDA is not finished at this stop and would overwrite A. The new value is shown at once
    // but takes effect at the next instruction, the STA, which therefore stores $55.
    EXPECT_THAT(type_lines({"break 8:c003", "x", "undump \"state\"", "r A=55", "r", "delete ; x"}),
                testing::AllOf(HasSubstr("Loading failed.\n"), HasSubstr(" 55 00 00 f0 ")));
    test_machine_run(10);
    EXPECT_EQ(mem_ram[0x1000], 0x55);
    EXPECT_EQ(maincpu_regs.pc, 0xC00B);
    EXPECT_EQ(maincpu_int_status.global_pending_int & IK_MONITOR, 0);
}

TEST(MonitorDrive, AnInterruptBehindItsStopReturnsToTheComputersNewPc) {
    stand_before_a_drive();
    // An NMI, whose handler is an RTI, has come early in the LDA.
    test_console.on_write = [] {
        if (test_console.screen.ends_with("#1 (Break) "))
            set_nmi(maincpu_int_status, RESTORE_NMI_SOURCE, true, maincpu_clk - 2);
    };
    type_lines({"> 1 35; > fffa 2000; > 2000 40; break 8:c003; x", "delete ; g c00b"});
    test_machine_run(10);
    EXPECT_EQ(maincpu_regs.pc, 0xC00B);
    EXPECT_EQ(maincpu_regs.sp, 0xF0);
    // The return address left on the stack is the $c00b given to g, low byte first, and not the
    // address behind the LDA.
    EXPECT_EQ(test_machine_peek(0x01EF, 2), (bytes_t{0x0B, 0xC0}));
}

TEST(MonitorDrive, CatchingUpForACommandSetsOffNoCheckpoint) {
    // The computer stays in its idle loop, which does not read the bus, so the drive falls behind
    // and has work to catch up on.
    stand_before_a_drive();
    maincpu_regs.pc = 0xC00B;
    test_machine_run(100);
    const std::string screen = type_lines(
        {"> 8:300 0", "break 8:c003; w 8:300", "m dd00 dd00", "h 8:300 300 0", "z", "delete ; x"});
    EXPECT_THAT(screen, Not(HasSubstr("\n0300\n")));
    EXPECT_THAT(screen, Not(HasSubstr("#")));
    EXPECT_THAT(screen, HasSubstr("z\n.C:c00b "));
}

TEST(MonitorDrive, ItsCheckpointsStayArmedThroughSnapshotsAndANewModel) {
    stand_before_a_drive();
    EXPECT_THAT(type_lines({"w store 8:300", "dump \"state\"", "undump \"state\"", "x", "x"}),
                HasSubstr("#1 (Watch-store) .8:c00c"));
    // The screen is cleared so that the text below can come only from the drive after its change
    // of model.
    test_console.screen.clear();
    ASSERT_TRUE(resources_set_value("Drive8Type", 1542));
    test_machine_run_frames(1);
    EXPECT_THAT(test_console.screen, HasSubstr("#1 (Watch-store) .8:c00c"));
}
