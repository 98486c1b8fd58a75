/*
 * Drives the monitor's file and disk commands and checks the terminal text, the emulated memory
 * and the files they leave. Each test starts with stand_before, which boots the machine and makes
 * the scratch folder the working directory, so a bare name typed in the monitor and the same name
 * given to read_file or write_text mean one file. State such as labels, radix and memory carries
 * over between the calls inside a test.
 */
#include "transcript.h"

#include "support/disk_images.h"
#include "support/scratch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::AllOf;
using testing::HasSubstr;
using testing::StartsWith;

TEST(MonitorFiles, MemoryIsSavedAndLoadedWithAndWithoutItsAddress) {
    stand_before();
    write_file("basic", bytes_t{0x01, 0x1C, 7, 8, 9});
    // Zeroing $1000-$1002 after the save makes the first load prove itself. The file "basic"
    // carries the address $1C01, yet it goes to $0801, the value put into $2B/$2C; afterwards
    // $2D/$2E hold $0804, the address behind its three bytes.
    expect_transcript(R"(
** Monitor
(C:$c000) > 1000 1 2 3
(C:$c000) s "prg" 1000 1002
Saving file `prg'...
(C:$c000) bs "raw" 1001 1002
Saving file `raw'...
(C:$c000) f 1000 1002 0
(C:$c000) l "prg"
Loading prg from 1000
3 bytes
(C:$c000) l "prg" 1003
Loading prg from 1003
3 bytes
(C:$c000) > 2b 0801
(C:$c000) l "basic"; m 2b 2e
Loading basic from 0801
3 bytes
>C:002b  01 08 04 08                                       ....
(C:$002f) bl "raw" 1006
Loading raw from 1006
2 bytes
(C:$002f) l "prg" 8:300
Loading prg from 0300
3 bytes
(C:$002f) x
)");
    EXPECT_EQ(read_file("prg"), (bytes_t{0x00, 0x10, 1, 2, 3}));
    EXPECT_EQ(read_file("raw"), (bytes_t{2, 3}));
    // The three loads lie back to back: prg at $1000, prg again at $1003, and the two bytes of raw
    // at $1006.
    EXPECT_EQ(test_machine_peek(0x1000, 8), (bytes_t{1, 2, 3, 1, 2, 3, 2, 3}));
    EXPECT_EQ(test_machine_peek(0x0801, 3), (bytes_t{7, 8, 9}));
    EXPECT_EQ(test_machine_peek(0x2B, 4), (bytes_t{0x01, 0x08, 0x04, 0x08}));
}

TEST(MonitorFiles, EveryFailureIsReported) {
    stand_before();
    write_text("short", "x");
    // /dev/full can be opened but refuses data, so "Saving file" appears before its failure, while
    // none/file fails at opening without that line. A recording to /dev/full starts silently and
    // reports its error at stop.
    expect_transcript(R"(
** Monitor
(C:$c000) l "none"
Loading failed.
(C:$c000) l "short" 1000
Loading failed.
(C:$c000) bl "/dev/zero" 1000
Loading failed.
(C:$c000) bl "short"
No LOAD address given.
(C:$c000) s "none" 1000 fff
Start address must be below end address.
(C:$c000) s "none/file" 0 1
Saving for `none/file' failed: No such file or directory.
(C:$c000) s "/dev/full" 0 1
Saving file `/dev/full'...
Saving for `/dev/full' failed: No space left on device.
(C:$c000) al 0 .zero; sl "/dev/full"
Saving symbol table to `/dev/full'...
Saving for `/dev/full' failed: No space left on device.
(C:$c000) dump "none/file"
Cannot write snapshot file.
(C:$c000) undump "short"
Loading failed.
(C:$c000) cd none
Cannot change to directory `none':
No such file or directory
(C:$c000) pb "none"
Playback for `none' failed: No such file or directory.
(C:$c000) rec "none/file"
Cannot create `none/file': No such file or directory.
(C:$c000) rec "/dev/full"
(C:$c000) stop
Error while recording commands. Output file closed.
No file is currently being recorded.
(C:$c000) br 1 0; bw 1 0 0; @ i
No disk attached
No disk attached
(C:$c000) x
)");
}

TEST(MonitorFiles, UndumpReturnsToWhereDumpStood) {
    stand_before(R"(
loop:       inx
            stx $1000
            jmp loop)");
    // Five steps end at the JMP at $C004 with X and $1000 both at 2, and ten more raise them to 5.
    // The register line, the next step to $C000 and the final 2 all belong to the dumped state.
    EXPECT_THAT(type_lines({"z 5", "dump \"state\"", "z 10", "undump \"state\"", "r", "z", "x"}),
                HasSubstr(".;c004 00 02 00 f0 37 00100100\n(C:$c000) z\n.C:c000 "));
    EXPECT_EQ(mem_ram[0x1000], 2);
}

TEST(MonitorFiles, ARecordingPlaysBackWhatWasTyped) {
    stand_before();
    const std::string long_line = "up 1" + std::string(2000, ' ') + "* 2";
    EXPECT_THAT(
        type_lines({"rec \"script\"", long_line, "", "a 1000 nop", "", "rec \"other\"", "stop"}),
        HasSubstr("Recording already in progress. Use 'stop' to end recording.\n"
                  "(C:$1001) stop\nClosed file script.\n"));
    // At the command prompt an empty line is recorded as the line it repeats, so long_line stands
    // twice. The empty line that leaves assembly mode is recorded as empty.
    EXPECT_EQ(read_text("script"),
              long_line + '\n' + long_line + "\na 1000 nop\n\nrec \"other\"\nstop\n");

    // Removes the NOP that was assembled while recording, so that the $EA below can come from the
    // playback alone.
    mem_ram[0x1000] = 0;
    EXPECT_EQ(output_of("pb \"script\""),
              "Going up 2 stack frame(s).\nGoing up 2 stack frame(s).\n");
    EXPECT_EQ(mem_ram[0x1000], 0xEA);
}

TEST(MonitorFiles, APlaybackOutlastsAnExitAndStartsNoOther) {
    stand_before();
    write_text("script", "x\r\npb \"script\"\r\np 1\r\nstop\r\np 2\r\n");
    // The rest of the typed line, p 0, runs before the script. The script then survives its own x,
    // gets no output from the nested pb, and ends at stop, before p 2.
    EXPECT_EQ(output_of("pb \"script\"; p 0"), "\t0\n\t1\n");
    EXPECT_EQ(output_of("p 3"), "\t3\n");
}

TEST(MonitorFiles, LabelsComeBackInAnyRadixWithTheirNewestAddress) {
    stand_before();
    output_of("al 1000 .a; al 20 .b; al 2000 .a; sl \"labels\"");
    EXPECT_EQ(read_text("labels"), "al C:2000 .a\nal C:0020 .b\n");
    // The saved numbers are hexadecimal: read in the decimal radix now set, 0020 would come back
    // as $0014.
    EXPECT_EQ(output_of("dl .a; dl .a; dl .b; radix D; ll \"labels\""), "");
    EXPECT_EQ(output_of("shl ; radix"), "$0020 .b\n$2000 .a\nDefault radix is Decimal\n");
}

TEST(MonitorFiles, CdMovesWhereFilesGo) {
    stand_before();
    write_text("my folder/file", "");
    EXPECT_EQ(output_of("cd my folder"), "Changing to directory: `my folder'\n");
    output_of("bs \"file\" c000 c000");
    // $4C is the JMP opcode at $C000. read_file still names the file from the scratch folder,
    // although cd has moved the working directory.
    EXPECT_EQ(read_file("my folder/file"), bytes_t{0x4C});
}

TEST(MonitorDisk, BlocksAndCommandsReachTheImage) {
    const std::string disk = make_disk("disk.d64", {{"FILE", {1, 8, 0x42}}});
    stand_before(" jmp .", {"-8", disk});
    EXPECT_THAT(output_of("br 11 0"),
                AllOf(StartsWith(">0000  00 04 01 08  42 "), HasSubstr("\n>00f0  ")));
    // Bare numbers are hexadecimal here, so 10 + 1 is track 17 and 15 is sector 21, one past the
    // last sector (20) of track 1. The semicolon in the @ line belongs to the disk command and
    // does not separate two commands.
    expect_transcript(R"(
** Monitor
(C:$c000) br +17 0 1000; > 1004 43; bw 10 + 1 0 1000
Read track 17 sector 0 into address $1000
Write data from address $1000 to track 17 sector 0
(C:$c000) br 1 15; bw 0 - 1 0 1000
Error reading track 1 sector 21
Error writing track -1 sector 0
(C:$c000) @ R:A; B=FILE
(C:$c000) x
)");
    EXPECT_EQ(read_disk_file(disk, "A; B"), (bytes_t{1, 8, 0x43}));
}
