/*
 * Checks how the monitor reads a line: expressions, radixes, error carets, several commands on one
 * line, and how a session ends or is interrupted. Most checks type one line with output_of and
 * compare the exact text; type_lines serves where one line must influence the next. The radix and
 * other monitor state last from call to call, so a test that needs a fresh start calls
 * stand_before.
 */
#include "transcript.h"

#include "services/util.h"
#include "support/scratch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <random>

using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

TEST(MonitorLanguage, ExpressionsFollowPrecedenceAndWrapIn32Bits) {
    // Numbers without a prefix are hexadecimal: 10 - 4 - 2 is 16 - 4 - 2 = 10, which also shows
    // grouping from the left, as the other grouping gives 14. Division truncates towards zero, and
    // division by zero yields 1. 123456789 keeps its low 32 bits, $23456789, and times $10 that
    // wraps to $34567890. $80000000 / $ffffffff is INT32_MIN / -1, whose true quotient does not
    // fit, and the result stays INT32_MIN.
    const std::pair<const char*, int32_t> cases[] = {
        {"1 + 2 * 3", 7},
        {"(1 + 2) * 3", 9},
        {"10 - 4 - 2", 10},
        {"40 / 4 / 2", 8},
        {"(0 - 7) / 2", -3},
        {"8 / 0", 1},
        {"$10 + +10 + &10 + %10", 36},
        {"BA + b", 0xC5},
        {"7fffffff + 1", INT32_MIN},
        {"80000000 / ffffffff", INT32_MIN},
        {"123456789 * 10", 0x34567890},
    };
    stand_before();
    for (const auto& [expression, value] : cases)
        EXPECT_EQ(output_of(std::string("p ") + expression), util_format("\t%d\n", value));
}

TEST(MonitorLanguage, BareDigitsFollowTheRadixUnlessTheyCannot) {
    stand_before();
    const std::string digits = "; p 10; p 17; p 19; p 010; p 1f; rad";
    EXPECT_EQ(output_of("rad D" + digits),
              "\t10\n\t17\n\t19\n\t10\n\t31\nDefault radix is Decimal\n");
    EXPECT_EQ(output_of("rad O" + digits), "\t8\n\t15\n\t19\n\t8\n\t31\nDefault radix is Octal\n");
    // Digits that do not fit the radix move to a larger one: 17 is read as octal 15, 19 as decimal
    // and 1f as hexadecimal 31. In this radix 010 gives 8, the octal reading, although its digits
    // would fit binary.
    EXPECT_EQ(output_of("rad B" + digits), "\t2\n\t15\n\t19\n\t8\n\t31\nDefault radix is Binary\n");
    EXPECT_EQ(output_of("RADIX H" + digits),
              "\t16\n\t23\n\t25\n\t16\n\t31\nDefault radix is Hexadecimal\n");
}

TEST(MonitorLanguage, EachMistakeIsNamedWithACaretUnderIt) {
    // The '|' marks the place of the caret, and is not typed.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"Wrong syntax:", {"p|", "p |-1", "g|", "@|", "> 1000|", "|brmon", "br 12|", "dev |1"}},
        {"Bad command:", {"|m1000", "|x; m 1000"}},
        {"Checkpoint number expected:",
         {"enable|", "ignore |$1", "disable |2147483648", "cond 1|", "command |a"}},
        {"Unexpected token:",
         {"m |zz", "m 1000 |zz", "m D|", "x |extra", "p 1|+2", "p 1 +|", "r |a=10", "del |1f",
          "break 1000 if|", "break 1000 if .A == 1|; m", "command 1 |zz", "bank ram |; m",
          "a 1000 lda |.label", "a 1000 lda ($10),|x", "watch load|"}},
        {"')' expected:", {"p (1 + 2|", "p 2 * (|)", "break 1 if (.A == 1|"}},
        {"Compare operation missing an operand:", {"break 1 if .A ==|", "cond 1 if (.X > |)"}},
        {"Expecting a filename:", {"l|", "l |file", "l |\"\"", "s \"f\"|"}},
        {"Address too large:",
         {"m |10000", "m 8:|80000000", "g |100000000000000001", "a 1000 lda |$10000"}},
        {"Immediate argument too large:", {"a 1000 lda #|100", "a 1000 lda #|$100000000"}},
        {"Expecting a string.", {"command 1|"}},
        {"Found an undefined label.", {"m 1000 |.nowhere"}},
        {"Bad first address in range:",
         {"p " + std::string(200, '(') + '|' + std::string(100000, '(')}},
    };
    stand_before();
    for (const auto& [message, marked_lines] : cases) {
        for (const std::string& marked : marked_lines) {
            const std::string line = util_subst(marked, "|", "");
            // The mark's index in the marked text equals the caret's column in the typed line,
            // because everything before the mark is unchanged. Both are indented by two blanks.
            EXPECT_EQ(output_of(line),
                      util_format("ERROR -- %s\n  %s\n  %s^\n", message, line.c_str(),
                                  std::string(marked.find('|'), ' ').c_str()));
        }
    }
    // Several of the lines above begin as valid breakpoints; a mistake further on must keep them
    // from being set.
    EXPECT_EQ(output_of("break"), "No breakpoints are set\n");
}

TEST(MonitorLanguage, ALineRunsUpToItsMistakeOrExitAndAnEmptyOneRepeatsIt) {
    stand_before();
    // The first empty line has nothing to repeat. After the mistake at zz the ~ff has already run,
    // but the last up does not. Later the empty line repeats "up ; down 2;" as a whole, and
    // nothing runs behind x.
    expect_transcript(R"(
** Monitor
(C:$c000)
(C:$c000) ~ff; up zz; up
+255
$ff
0377
11111111
ERROR -- Unexpected token:
  ~ff; up zz; up
      ^
(C:$c000) r A=5, X=zz
ERROR -- Unexpected token:
  r A=5, X=zz
           ^
(C:$c000) up ; down 2;
Going up 1 stack frame(s).
Going down 2 stack frame(s).
(C:$c000)
Going up 1 stack frame(s).
Going down 2 stack frame(s).
(C:$c000) x ; up
)");
    // A command with a mistake in it has no partial effect: A=5 was valid but is dropped together
    // with X=zz.
    EXPECT_EQ(maincpu_regs.a, 0);
}

TEST(MonitorLanguage, SmallCommandsOnlyTalk) {
    stand_before();
    // sys takes the rest of its line, semicolon included, so this x does not leave the monitor.
    // The file name of v reaches to the last quote and may contain others.
    expect_transcript(R"(
** Monitor
(C:$c000) ~ 200
+512
$0200
0001000
0010 00000000
(C:$c000) ~ $1001
+4097
$1001
0010001
00010000 00000001
(C:$c000) sfx ; sfx off; sfx ; sidefx toggle; sfx
I/O side effects are enabled
I/O side effects are disabled
I/O side effects are enabled
(C:$c000) sys touch file; x
SYSTEM COMMAND: touch file; x
(C:$c000) ]
Not yet.
(C:$c000) v "say "hi"" 801
Verify file say "hi" at address $0801
(C:$c000) help io
No help available for `io'
(C:$c000) help me
Command `me' unknown.
(C:$c000) ? N

Syntax: next
Abbreviation: n

Advance to the next instruction.  Subroutines are treated as
a single instruction.

(C:$c000) x
)");
    const std::string list = output_of("help");
    // The list has two columns, the first 40 characters wide: 1 + 39 for ~ and 9 + 31 for "watch
    // (w)". The padding shows because output_of, unlike type_lines, keeps blanks at line ends.
    EXPECT_THAT(list, StartsWith("\nAvailable commands are:\n\n~" + std::string(39, ' ') + ">\n@"));
    EXPECT_THAT(list, EndsWith("verify (v)\nwatch (w)" + std::string(31, ' ') + "\n\n"));
}

TEST(MonitorSession, LongLinesAreTakenWholeAndWithoutTheirCarriageReturn) {
    stand_before();
    std::string sum = "p 1";
    for (int i = 1; i < 5000; ++i)
        sum += " + 1";
    // The line has 19999 characters before the carriage return, and losing any of its terms would
    // lower the sum.
    EXPECT_EQ(output_of(sum + '\r'), "\t5000\n");
}

TEST(MonitorSession, TheEndOfInputEndsAssemblyModeAndResumes) {
    stand_before();
    EXPECT_EQ(type_lines({"a 1000"}), "\n** Monitor\n(C:$c000) a 1000\n.1000\n");
    // Still in assembly mode, the monitor would show an address prompt here and read x as an
    // instruction.
    EXPECT_EQ(type_lines({"x"}), "\n** Monitor\n(C:$c000) x\n");
}

TEST(MonitorSession, QuitEndsTheProgramThroughItsExitHandlers) {
    stand_before();
    const auto quit = [] {
        // This runs before the program's own exit handler.
        std::atexit([] { std::cerr << "recorded: " << read_text("log") << "end"; });
        type_lines({"rec \"log\"", "p 1", "quit ; p 2", "p 3"});
    };
    EXPECT_EXIT(quit(), testing::ExitedWithCode(0), "recorded: p 1\nquit ; p 2\nend");

    // A tracepoint does not stop, but its command may still end the program.
    const auto trace_quit = [] {
        std::atexit([] { std::cerr << "ended"; });
        type_lines({"tr c000", "command 1 \"quit\"", "x"});
        // The loop at $C000 takes three cycles, so 100 cycles are ample to meet the tracepoint.
        // "ran on" would break the anchored match.
        test_machine_run(100);
        std::cerr << "ran on";
    };
    EXPECT_EXIT(trace_quit(), testing::ExitedWithCode(0), "^ended$");
}

TEST(MonitorSession, CtrlCStopsOneListingAfterItsLine) {
    stand_before();
    // Replacing the screen text makes the condition false again, so SIGINT is raised once, after
    // the line for $1010. The listing stops with the dot at $1020, and the second m shows its full
    // $80 bytes up to $10A0, so the interrupt does not linger.
    test_console.on_write = [] {
        if (test_console.screen.ends_with("\n") &&
            test_console.screen.find(":1010 ") != std::string::npos) {
            std::raise(SIGINT);
            test_console.screen = "stopped\n";
        }
    };
    const std::string screen = type_lines({"m 1000 1fff", "m", "x"});
    EXPECT_THAT(screen, StartsWith("stopped\n(C:$1020) m\n"));
    EXPECT_THAT(screen, EndsWith("(C:$10a0) x\n"));
}

TEST(MonitorSession, NoJumbleOfTokensBringsItDown) {
    const std::vector<std::string> commands =
        util_split("~ > a al bank br break bw c command cond d del dl dev disable f h i ignore m "
                   "mc p r rad shl t tr w help",
                   ' ');
    const std::vector<std::string> tokens = util_split(
        "1 2 ff 10000 $ + +9 % & 8: 9: c: ; : , ( ) # \" . .l .A A X PC = == && if load D "
        "lda bne * / - \t \xff",
        ' ');
    stand_before();
    // The standard fixes the numbers mt19937 yields for a seed, and plain remainders keep the
    // choice independent of library distributions, so a failing jumble can be repeated.
    std::mt19937 random(1);
    std::vector<std::string> lines = {"bank ram"};
    while (lines.size() < 2000) {
        std::string line = commands[random() % commands.size()] + ' ';
        for (size_t count = random() % 6; count > 0; --count)
            line += tokens[random() % tokens.size()] + (random() % 4 == 0 ? "" : " ");
        lines.push_back(line);
    }
    lines.insert(lines.end(), {"?!", "delete", "sys alive"});
    // This echo needs a monitor that still reads commands after the 1999 random lines.
    EXPECT_THAT(type_lines(lines), HasSubstr("SYSTEM COMMAND: alive"));
}
