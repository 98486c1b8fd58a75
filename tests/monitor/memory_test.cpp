/*
 * Checks the commands that show, fill, move, compare and search memory, choose banks and set
 * registers. Most dialogues are compared as whole transcripts, in which the prompt matters as much
 * as the output: it shows where the dot stands after a command. Contents are also read straight
 * from the machine, past the monitor.
 */
#include "transcript.h"

#include "support/scratch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::AllOf;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

TEST(MonitorMemory, DisplaysShowEachRadixAndMoveTheDot) {
    stand_before();
    // A number above $FF is stored as two bytes, low byte first: 1234 becomes 34 12. In the mc
    // pattern a set bit is a dot: $48 is 01001000 and shows as *.**.***.
    expect_transcript(R"(
** Monitor
(C:$c000) f 1000 10ff 20
(C:$c000) > 1000 "Hi; " 1234 ff 0 c1
(C:$c000) m 1000 1011
>C:1000  48 69 3b 20  34 12 ff 00  c1 20 20 20  20 20 20 20   Hi; 4....
>C:1010  20 20
(C:$1012) m 1000 1001
>C:1000  48 69                                             Hi
(C:$1002) m D 1004 1006
>C:1004  52  18 255                       4..
(C:$1007) m O 1000 1001
>C:1000 110 151                           Hi
(C:$1002) radix B; m $1000 $1003; radix H
>C:1000 01001000 01101001 00111011   Hi;
>C:1003 00100000
(C:$1004) i 1000
>C:1000 hI; 4.~.A
>C:1028
>C:1050
>C:1078
(C:$10a0) mc 1000
>C:1000 *.**.***
>C:1001 *..*.**.
>C:1002 **...*..
>C:1003 **.*****
>C:1004 **..*.**
>C:1005 ***.**.*
>C:1006 ........
>C:1007 ********

(C:$1008) x
)");
    // ms shows 21 rows of three bytes, 63 in total, so the dot ends at $1005 + $3F = $1044.
    EXPECT_THAT(type_lines({"ms 1005"}), AllOf(HasSubstr(">C:1005 ***.**.*........********\n"),
                                               EndsWith("**.*****\n\n(C:$1044)\n")));
    // Without an end address the length depends on the radix: $80 bytes in hexadecimal, $50 in
    // decimal, $28 in octal and $18 in binary.
    EXPECT_THAT(type_lines({"m 1000", "m", "m D 0", "m O 0", "m B 0"}),
                AllOf(HasSubstr("(C:$1080) m\n"), HasSubstr("(C:$1100)"), HasSubstr("(C:$0050)"),
                      HasSubstr("(C:$0028)"), HasSubstr("(C:$0018)")));
}

TEST(MonitorMemory, IoShowsTheFourChips) {
    stand_before();
    std::string addresses;
    const std::string text = output_of("> d020 5; io");
    for (size_t line = 0; line < text.size(); line = text.find('\n', line) + 1)
        addresses += text.substr(line + 3, 5);
    EXPECT_EQ(addresses, "d000 d010 d020 dc00 dd00 d400 d410 ");
    // The colour register has four bits; the upper four read as ones, so 5 comes back as $F5.
    EXPECT_THAT(text, HasSubstr(">C:d020  f5 "));
}

TEST(MonitorMemory, FillsMovesComparesAndHunts) {
    stand_before();
    // The pattern repeats to fill five bytes, AA BB AA BB AA, and the hunt finds overlapping
    // matches in it. Moving that range up by one must not read bytes it has already overwritten. A
    // range shorter than the pattern, or one that mixes memory spaces, is invalid.
    expect_transcript(R"(
** Monitor
(C:$c000) f 1000 1007 0
(C:$c000) f 1000 1004 aa bb
(C:$c000) h 1000 1004 aa bb aa
1000
1002
(C:$c000) h 1000 1001 aa bb aa
Invalid range.
(C:$c000) t 1000 1004 1001
(C:$c000) c 1000 1003 1002
$1000 $1002: aa bb
(C:$c000) f c:1000 8:1007 1; t 1000 9:1007 1000; m 8:0 c:1
Invalid range.
Invalid range.
Invalid range.
(C:$c000) x
)");
    EXPECT_EQ(test_machine_peek(0x1000, 7), (bytes_t{0xAA, 0xAA, 0xBB, 0xAA, 0xBB, 0xAA, 0}));
}

TEST(MonitorMemory, ADataListHoldsAtMost255Bytes) {
    stand_before();
    const std::string full = "> 1000 \"" + std::string(255, 'x') + '"';
    // One byte more than 255 rejects the whole command, so nothing is stored.
    EXPECT_THAT(output_of(full + " 1"), StartsWith("ERROR -- Unexpected token:"));
    EXPECT_NE(mem_ram[0x1000], 'x');
    EXPECT_EQ(output_of(full), "");
    EXPECT_EQ(test_machine_peek(0x1000, 255), bytes_t(255, 'x'));
}

TEST(MonitorMemory, BanksChooseWhatIsSeenAndRangesWrap) {
    stand_before();
    // Writes to $FFFE reach the RAM under the ROM, so the first hunt, which reads ROM, finds
    // nothing. In the ram bank the range $FFFE-$0000 wraps, and the match begins at $FFFF and ends
    // at $0000.
    expect_transcript("\n** Monitor\n(C:$c000) bank\n"
                      "Available banks (some may be equivalent to others):\n"
                      "default\tcpu\tram\trom\tio\tcart\t"
                      R"(
(C:$c000) bank RAM
Unknown bank name `RAM'
(C:$c000) bank 8: ram
Banks not available in this memspace
(C:$c000) f fffe ffff 5a; h fffe ffff 5a
(C:$c000) bank c: ram
(C:$c000) h fffe 0000 5a 2f
ffff
(C:$c000) x
)");
}

TEST(MonitorRegisters, AreShownAssignedAndUsed) {
    stand_before(R"(
            sec
            bit flags
            jmp .
flags:      .byte $c0)");
    // Values are cut to the register's width: A=110 leaves $10 and PC=1c000 leaves $C000. BIT
    // copies the top bits of $C0 to N and V, and $10 AND $C0 is zero, so Z is set beside the C
    // from SEC.
    expect_transcript(R"(
** Monitor
(C:$c000) r A=110, X=+11, Y=%11, SP=$80
(C:$c000) z 2
Stepping through the next 2 instruction(s).
.C:c004   4C 04 C0   JMP $C004

** Monitor
(C:$c004) r
  ADDR AC XR YR SP 01 NV-BDIZC
.;c004 10 0b 03 80 37 11100111
(C:$c004) r PC=1c000
(C:$c004) z
.C:c001   2C 07 C0   BIT $C007

** Monitor
(C:$c001) x
)");
}
