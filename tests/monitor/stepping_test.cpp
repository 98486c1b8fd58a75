/*
 * Checks where the z, n and ret commands stop, with breakpoints, nested subroutines and interrupts
 * in the way. A small program is loaded, the registers and stack are put into a chosen state, and
 * stops reduces the screen to the list of addresses at which the monitor came back. The expected
 * addresses depend on the exact size of the instructions in the programs.
 */
#include "transcript.h"

#include "services/bytes.h"
#include "services/util.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* calls = R"(
main:       jsr outer           ; c000
            inx                 ; c003
            jmp main            ; c004
outer:      jsr inner           ; c007
            iny                 ; c00a
            rts                 ; c00b
inner:      iny                 ; c00c
            rts                 ; c00d
)";

/// Types the lines, and returns the PC at each stop behind the first.
std::string stops(const std::vector<std::string>& lines) {
    const std::string screen = type_lines(lines);
    const std::string banner = "** Monitor\n(C:$";
    std::string addresses;
    // The search starts behind the first banner, which belongs to the opening of the monitor and
    // not to a stop. Without any banner the result is empty.
    for (size_t at = screen.find(banner); (at = screen.find(banner, at + 1)) != std::string::npos;)
        addresses.append(addresses.empty() ? "" : " ").append(screen, at + banner.size(), 4);
    return addresses;
}

} // namespace

TEST(MonitorStepping, StepCountsEveryInstructionAndNextNoneOfASubroutine) {
    stand_before(calls);
    // z 5 runs JSR, INY, RTS, INY and RTS. n 3 runs INX, JMP and the JSR with everything inside
    // it, and so returns to $C003.
    expect_transcript(R"(
** Monitor
(C:$c000) z
.C:c007   20 0C C0   JSR $C00C

** Monitor
(C:$c007) z 5
Stepping through the next 5 instruction(s).
.C:c003   E8         INX

** Monitor
(C:$c003) n 3
Nexting through the next 3 instruction(s).
.C:c003   E8         INX

** Monitor
(C:$c003) r X=5
(C:$c003) n
.C:c004   4C 00 C0   JMP $C000

** Monitor
(C:$c004) z 0
Stepping through the next 0 instruction(s).
)");
    EXPECT_EQ(maincpu_regs.x, 6);
    EXPECT_EQ(maincpu_regs.y, 4);
    test_console.screen.clear();
    // A count of 0 resumes the program without a later stop.
    test_machine_run(1000);
    EXPECT_EQ(test_console.screen, "");
}

TEST(MonitorStepping, TheInstructionAtThePcCountsOnceHoweverTheMonitorWasEntered) {
    const struct {
        uint16_t pc;
        const char* command;
        const char* stop;
    } cases[] = {
        {0xC007, "z", "c00c"},   {0xC007, "n", "c00a"},   {0xC007, "ret", "c003"},
        {0xC00B, "ret", "c003"}, {0xC00B, "n 3", "c000"},
    };
    stand_before(calls);
    const auto enter_outer_at = [](int pc) {
        output_of("delete");
        // This is what JSR at $C000 leaves with the stack pointer at $F0: the address of its own
        // last byte, $C002, low byte at $01EF. RTS adds one and goes on at $C003.
        test_machine_poke(0x01EF, std::vector<uint8_t>{0x02, 0xC0});
        maincpu_regs.sp = 0xEE;
        maincpu_regs.pc = u16(pc);
    };
    for (const auto& [pc, command, stop] : cases) {
        SCOPED_TRACE(command);
        const std::string here = util_format("%04x", pc);
        const auto from = [command = command](std::vector<std::string> lines) {
            lines.insert(lines.end(), {command, "x"});
            return stops(lines);
        };
        enter_outer_at(pc);
        EXPECT_EQ(from({}), stop);
        enter_outer_at(pc);
        EXPECT_EQ(from({"break " + here}), stop);
        enter_outer_at(0xC00A);
        // The JMP written to $1000 leads to the breakpoint, so the first stop is at the
        // instruction itself. The next case steps over the same JMP, which is still in memory, and
        // arrives without a breakpoint.
        EXPECT_EQ(from({"> 1000 4c " + here + "; break " + here + "; g 1000"}), here + " " + stop);
        enter_outer_at(0xC00A);
        EXPECT_EQ(from({"g 1000; z"}), here + " " + stop);
    }
}

TEST(MonitorStepping, AStepThatEndsOnABreakpointStopsOnce) {
    stand_before(calls);
    // The first z ends on the breakpoint at $C007 and is reported once; the last $C007 is the
    // breakpoint met again on the next round.
    EXPECT_EQ(stops({"break c007", "z", "z", "x", "x"}), "c007 c00c c007");
}

TEST(MonitorStepping, InterruptsAndBrksInsideASubroutineDoNotEndNextOrReturn) {
    stand_before(R"(
main:       jsr slow            ; c000
            sei                 ; c003
            jmp main            ; c004
slow:       cli                 ; c007
            brk
            nop
delay:      dex
            bne delay
            rts
handler:    inc $fb             ; c00e
            bit $dc0d
            rti)");
    // $35 in the processor port replaces the ROM at $FFFE with RAM but keeps the I/O chips, so the
    // vector to $C00E takes effect. BRK uses the same handler and returns two bytes on, past the
    // NOP. Reading $DC0D in the handler acknowledges the timer.
    const std::string set_up = "> 1 35; > fffe c00e; > fb 0; > dc0e 0; > dc0d 7f; > dc0d 81";
    // With all these periods the interrupt meets each instruction, the last RTS too.
    for (int period = 60; period < 90; ++period) {
        SCOPED_TRACE(period);
        const std::string timer = util_format("> dc04 %x 0; > dc0e 11; m dc0d dc0d", period);
        for (const char* command : {"n", "g c007; ret"}) {
            const bool inside = command[0] == 'g';
            test_machine_poke(0x01EF, std::vector<uint8_t>{0x02, 0xC0});
            // For ret the program starts inside slow, with the return address poked above already
            // on the stack; for n the JSR has yet to push it.
            maincpu_regs = {.pc = test_program_start, .x = 40, .sp = u8(inside ? 0xEE : 0xF0)};
            maincpu_regs.set_flag(flag_interrupt, true);
            last_opcode_info = 0;
            EXPECT_EQ(stops({set_up, timer, command, "x"}), "c003");
            // BRK adds one to the counter, so more than 2 means that timer interrupts also came
            // inside the subroutine.
            EXPECT_GT(mem_ram[0xFB], 2);
        }
    }
}
