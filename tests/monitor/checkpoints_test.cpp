/*
 * Sets breakpoints, tracepoints and watchpoints by typing monitor commands, lets a small program
 * run into them and compares the screen and the registers afterwards. Most of the sessions share
 * one endless loop whose X register counts the passes, so a value of X tells exactly when a stop
 * came. Commands on one line and those attached to a checkpoint run in order, and the number of a
 * checkpoint follows from the order in which they were set.
 */
#include "transcript.h"

#include "services/util.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::HasSubstr;
using testing::Not;

namespace {

constexpr const char* counting_loop = R"(
loop:       inx                 ; c000
            stx $1000           ; c001
            lda $1001           ; c004
            jmp loop            ; c007
)";

// The flag makes the processor consult the monitor while it runs. It must be gone after the last
// checkpoint is deleted, or the program would go on being checked for nothing.
bool runs_unchecked() {
    return (maincpu_int_status.global_pending_int & IK_MONITOR) == 0;
}

} // namespace

TEST(MonitorCheckpoints, ABreakpointHonoursItsConditionIgnoreCountAndState) {
    stand_before(counting_loop);
    // In the range only $c004 begins an instruction. The condition fails for X = 1 and 2, and
    // these passes do not use up the ignore count; X = 3 does, X = 4 fails again, and X = 5 stops.
    // Later the trace at X = 7 enables breakpoint 1 again, which then stops at X = 8.
    expect_transcript(R"(
** Monitor
(C:$c000) break c002 c005 if (.X > 2) && (.X != +4)
BREAK: 1 A:$c002-$c005   enabled
Setting breakpoint 1 condition to: ( .X > 2 ) && ( .X != 4 )
(C:$c000) ignore 1; x
Ignoring the next 1 crossings of breakpoint #1
#1 (Break) .C:c004   AD 01 10   LDA $1001

** Monitor
(C:$c004) h 1000 1000 5
1000
(C:$c004) disable 1; trace c007; cond 2 if .X == 7
Set breakpoint #1 to state: disabled
TRACE: 2 A:$c007   enabled
Setting breakpoint 2 condition to: .X == 7
(C:$c004) command 2 "enable 1"; break
Setting breakpoint 2 command to: enable 1
BREAK: 1 A:$c002-$c005   disabled
	Condition: ( .X > 2 ) && ( .X != 4 )
TRACE: 2 A:$c007   enabled
	Condition: .X == 7
	Command: enable 1
(C:$c004) x
#2 (Trace) .C:c007   4C 00 C0   JMP $C000
Executing: enable 1
Set breakpoint #1 to state: enabled
#1 (Break) .C:c004   AD 01 10   LDA $1001

** Monitor
(C:$c004) del 1; del 1; del 2; x
#1 not a valid breakpoint
)");
    EXPECT_EQ(maincpu_regs.x, 8);
    EXPECT_TRUE(runs_unchecked());
}

TEST(MonitorCheckpoints, OperatorsGroupFromTheLeft) {
    // All operators have the same rank. ".A == 0 && 2 == 2" becomes ((A == 0) && 2) == 2, thus 1
    // == 2, and "3 > 2 > 1" becomes 1 > 1. The comparison with ffffffff holds for A = 0 because
    // the values are signed.
    const std::pair<const char*, bool> cases[] = {
        {".SP == f0", true},  {".PC != c000", false},  {".Y < 0", false},
        {".Y <= 0", true},    {".A > ffffffff", true}, {"1 >= 2", false},
        {"0 || 2", true},     {"2 && 0", false},       {".A == 0 && 2 == 2", false},
        {"3 > 2 > 1", false}, {"3 > (2 > 1)", true},
    };
    stand_before();
    output_of("trace c000");
    for (const auto& [condition, holds] : cases) {
        const std::string screen = type_lines({std::string("cond 1 if ") + condition});
        EXPECT_EQ(screen.find("#1 (Trace)") != std::string::npos, holds) << condition;
    }
}

TEST(MonitorCheckpoints, NumbersAreDecimalAndNeverUsedAgain) {
    stand_before();
    for (int i = 1; i <= 11; ++i)
        output_of(util_format("break 9:%x", i));
    // Read as hexadecimal, these numbers would be 16 and 17, and the breakpoints 10 and 11 would
    // remain.
    EXPECT_THAT(output_of("delete 10; delete +11; break"),
                testing::AllOf(HasSubstr("BREAK: 2 "), Not(HasSubstr("BREAK: 10 ")),
                               Not(HasSubstr("BREAK: 11 "))));
    // The new checkpoint gets 12 although the list is empty. Its range runs over the end of
    // memory, from $fff0 through $ffff to $000f.
    EXPECT_EQ(output_of("delete ; w ; tr fff0 f"), "Deleting all breakpoints\n"
                                                   "No breakpoints are set\n"
                                                   "TRACE: 12 A:$fff0-$000f   enabled\n");
}

TEST(MonitorCheckpoints, WatchpointsStopBehindTheProgramsOwnAccesses) {
    stand_before(counting_loop);
    // The stop comes after the access, so the STX at $c001 is reported with $c004 as the next
    // instruction. Watchpoint 3 covers the code itself and stays silent, since fetching
    // instructions does not count. Neither does the monitor's own write to $1001.
    expect_transcript(R"(
** Monitor
(C:$c000) w store 1000 1001; w load 1000 1001; w c004 c007
WATCH: 1 A:$1000-$1001 store   enabled
WATCH: 2 A:$1000-$1001 load   enabled
WATCH: 3 A:$c004-$c007 load store   enabled
(C:$c000) command 1 "> 1001 7; > 1 37"; x
Setting breakpoint 1 command to: > 1001 7; > 1 37
#1 (Watch-store) .C:c004   AD 01 10   LDA $1001
Executing: > 1001 7; > 1 37

** Monitor
(C:$c004) z
#2 (Watch-load) .C:c007   4C 00 C0   JMP $C000

** Monitor
(C:$c007) delete ; watch 1000; x
Deleting all breakpoints
WATCH: 4 A:$1000 load store   enabled
#4 (Watch-load) .C:c004   AD 01 10   LDA $1001

** Monitor
(C:$c004) delete 4; x
)");
    // The LDA has read the 7 that the command of watchpoint 1 stored.
    EXPECT_EQ(maincpu_regs.a, 7);
    EXPECT_TRUE(runs_unchecked());
}

TEST(MonitorCheckpoints, ACommandMayDeleteCheckpointsOrLeaveTheMonitor) {
    stand_before(counting_loop);
    // Breakpoints 1 and 2 lie on the same address, and the command of the first deletes both while
    // the stop is being handled, so the second is not reported. The command of breakpoint 3
    // restarts the loop with X = 2; the INX makes it 3, and breakpoint 4 stops in that pass.
    expect_transcript(R"(
** Monitor
(C:$c000) break c001; break c001; break c004; command 1 "del 1; del 2"; command 3 "g c000"
BREAK: 1 A:$c001   enabled
BREAK: 2 A:$c001   enabled
BREAK: 3 A:$c004   enabled
Setting breakpoint 1 command to: del 1; del 2
Setting breakpoint 3 command to: g c000
(C:$c000) cond 3 if .X == 2
Setting breakpoint 3 condition to: .X == 2
(C:$c000) x
#1 (Break) .C:c001   8E 00 10   STX $1000
Executing: del 1; del 2

** Monitor
(C:$c001) break c007 if .X > 1
BREAK: 4 A:$c007   enabled
Setting breakpoint 4 condition to: .X > 1
(C:$c001) x
#3 (Break) .C:c004   AD 01 10   LDA $1001
Executing: g c000

** Monitor
#4 (Break) .C:c007   4C 00 C0   JMP $C000

** Monitor
(C:$c007) x
)");
    EXPECT_EQ(maincpu_regs.x, 3);
}

TEST(MonitorCheckpoints, ATracepointsExitDoesNotSkipTheNextStop) {
    stand_before(counting_loop);
    // The command lets the program continue right after the trace. The next stop must still open a
    // prompt, at $c004 in the first pass, as X = 1 confirms.
    EXPECT_THAT(type_lines({"tr c001", "command 1 \"x\"", "break c004", "x", "p 1"}),
                HasSubstr("(C:$c004) p 1\n"));
    EXPECT_EQ(maincpu_regs.x, 1);
}

TEST(MonitorCheckpoints, StayArmedThroughSnapshotsAndResets) {
    stand_before(counting_loop);
    const std::string screen =
        type_lines({"dump \"s\"", "w store 1000", "break c007", "undump \"s\"", "x", "x", "x"});
    EXPECT_THAT(screen, HasSubstr("#1 (Watch-store)"));
    EXPECT_THAT(screen, HasSubstr("#2 (Break)"));

    output_of("tr e000 ffff");
    interrupt_trigger_reset(maincpu_int_status);
    test_machine_run(10);
    EXPECT_THAT(test_console.screen, HasSubstr("#3 (Trace)"));
}
