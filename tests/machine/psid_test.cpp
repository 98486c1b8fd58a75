/*
 * Plays PSID tunes on the emulated machine and judges the player by what they leave behind:
 * counters in RAM, log messages and sound samples. Small tunes are assembled or built in place,
 * given a header by make_psid, written to a file and named on the command line. The driver then
 * calls init with a song number counted from 0, and calls play once a frame if the header names
 * such a routine. The last test starts no machine and hands its files straight to the loader.
 */
#include "c64/machine.h"
#include "machine/psid.h"
#include "services/resources.h"
#include "support/assemble.h"
#include "support/psid_files.h"
#include "support/test_audio.h"
#include "support/test_machine.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// What the tune below leaves in RAM.
constexpr uint16_t song_index = 0x1006;
constexpr uint16_t init_calls = 0x1007;
constexpr uint16_t play_calls = 0x1008;
constexpr uint16_t play_line = 0x1009;

// The two jumps put init at $1000 and play at $1003, with the variables from $1006 on; the header
// fields and the constants above depend on this layout. Init also gates a voice, so that there is
// sound to measure, and writes $D41D to provoke the message about PSID registers.
bytes_t counting_tune() {
    return assemble(R"(
            jmp init
            jmp play
    song:   byte $FF
    inits:  byte 0
    plays:  byte 0
    line:   word $FFFF
    init:   sta song
            inc inits
            lda #$F0
            sta $D406
            lda #$21
            sta $D401
            sta $D404
            sta $D41D
            rts
    play:   lda $D012
            sta line
            lda $D011
            and #$80
            sta line+1
            inc plays
            rts)",
                    0x1000)
        .code;
}

TEST(Psid, InitIsCalledOnceAndPlayOnceAFrame) {
    const std::string file = write_file(
        "a.sid", make_psid({.load_address = 0x1000, .play_address = 0x1003}, counting_tune()));
    test_machine_start({"-tune", "5", "-sidmodel", "1", "-sounddev", "dummy", file});
    test_machine_run_frames(50);

    EXPECT_EQ(mem_ram[song_index], 4);
    EXPECT_EQ(mem_ram[init_calls], 1);
    EXPECT_EQ(mem_ram[play_calls], 50);
    EXPECT_THAT(test_machine_peek(play_line, 2), ElementsAre(0x00, 0x80));
    EXPECT_EQ(maincpu_regs.pc, 0x0368);
    EXPECT_THAT(log_text(), HasSubstr("\nName\nAuthor\nReleased\n\nPlaying tune 5 of 5.\n"));
    EXPECT_THAT(log_text(), HasSubstr("program uses PSID registers (not supported)"));

    // The player has its own settings, whatever the command line says.
    EXPECT_THAT(log_text(), HasSubstr("Opened device `dx' speed 44100Hz"));
    EXPECT_THAT(log_text(), HasSubstr("Tamsu: Using MOS6581 emulation"));
    EXPECT_EQ(resources_get_int("SoundSpeedAdjustment"), 2);
    // This has to be an ASSERT: last(1000) is undefined on a shorter span. Fifty frames are about
    // a second, or roughly 44100 samples.
    ASSERT_GT(test_audio.played.size(), 40000U);
    EXPECT_GT(std::ranges::max(std::span(test_audio.played).last(1000)), 4000);

    // A reset starts the tune afresh.
    machine_powerup();
    test_machine_run_frames(3);
    // The count is 1 and not 2 because the tune has been copied into RAM again, with its counters
    // at zero.
    EXPECT_EQ(mem_ram[init_calls], 1);
    EXPECT_EQ(mem_ram[play_calls], 3);
}

TEST(Psid, OldFileWithItsAddressInTheDataPlaysItsStartSongForOneOutOfRange) {
    bytes_t data = counting_tune();
    // The header gives no load address, so the first two data bytes supply it, low byte first:
    // $1000.
    data.insert(data.begin(), {0x00, 0x10});
    // The name fills its 32-byte field without a terminator. The last character, X, must be
    // dropped, which is why the log is expected to go straight from nnn to the next line.
    const psid_header_t header = {.version = 1, .speed = 1, .name = std::string(31, 'n') + "X"};
    test_machine_start({"-tune", "6", write_file("a.sid", make_psid(header, data))});
    test_machine_run_frames(3);

    // Song 6 of 5 falls back to the header's start song 2, which init receives as 1. No play
    // address is given, so play is not called.
    EXPECT_EQ(mem_ram[song_index], 1);
    EXPECT_EQ(mem_ram[play_calls], 0);
    EXPECT_THAT(log_text(), HasSubstr("nnn\nAuthor\nReleased\n\n"
                                      "Warning: Cannot play at NTSC speed\n\n"
                                      "Warning: Tune out of range.\n\n"
                                      "Playing tune 2 of 5.\n"));
}

TEST(Psid, TuneWithoutAPlayRoutineChainsItsOwnInterruptToTheDrivers) {
    // The timer is loaded with 9999 and so interrupts every 10000 cycles. The handler reads $DC0D
    // to acknowledge that before it jumps to the driver's own exit; the tune lies in the RAM below
    // the kernal.
    const program_t tune = assemble(R"(
    ticks:  byte 0
    init:   lda #<tick
            sta $0314
            lda #>tick
            sta $0315
            lda #$81
            sta $DC0D
            lda #<9999
            sta $DC04
            lda #>9999
            sta $DC05
            lda #$11
            sta $DC0E
            rts
    tick:   inc ticks
            lda $DC0D
            jmp $0384)",
                                    0xE000);
    const psid_header_t header = {.load_address = 0xE000, .init_address = 0xE001};
    test_machine_start({write_file("a.sid", make_psid(header, tune.code))});
    test_machine_run(55000);
    // The restore key must disturb neither the tune nor the driver: 105000 cycles still give ten
    // ticks, and the CPU is back in the driver's waiting loop.
    machine_set_restore_key(true);
    test_machine_run(50000);
    EXPECT_EQ(mem_ram[0xE000], 10);
    EXPECT_EQ(maincpu_regs.pc, 0x0368);
}

TEST(Psid, ATuneThatJamsAtOnceResetsTheMachineOnlyOnceAFrame) {
    // The driver calls init after every reset, and this init jams straight away.
    constexpr uint8_t jam = 0x02;
    const psid_header_t header = {.load_address = 0x1000, .init_address = 0x1000};
    test_machine_start({write_file("a.sid", make_psid(header, {jam}))});
    test_machine_run_frames(5);

    const std::string log = log_text();
    const std::string reset = "Main CPU: RESET.";
    int resets = 0;
    for (size_t at = log.find(reset); at != std::string::npos; at = log.find(reset, at + 1))
        ++resets;
    // The first reset, and one for each frame that has ended since.
    EXPECT_GE(resets, 4);
    // Without a limit, init would jam again shortly after each reset and the log would hold far
    // more resets than frames.
    EXPECT_LE(resets, 7);
}

TEST(Psid, DamagedFilesAreRefusedWithTheirMessage) {
    // Despite its name this also lengthens: a size beyond the end pads the file with zeroes.
    const auto cut = [](bytes_t file, size_t size) {
        file.resize(size);
        return file;
    };
    // Loaded at 1, 65535 bytes end exactly at $FFFF, which makes this the largest file that fits.
    const bytes_t largest = make_psid({.load_address = 1}, bytes_t(65535));
    // Files that do not look like a PSID at all are refused without a message. The others fail one
    // step later each: at the version, at a header one byte short of its 124, at half a load
    // address, and at one byte too many.
    const struct {
        bytes_t file;
        std::string message;
    } cases[] = {
        {cut(largest, 5), ""},
        {bytes_t(200, 'P'), ""},
        {make_psid({.version = 3}, {0, 16}), "Error: PSID: Unknown version number: 3.\n"},
        {cut(largest, 123), "PSID: Error reading header.\n"},
        {make_psid({}, {0}), "PSID: Error reading load address.\n"},
        {cut(largest, largest.size() + 1), "PSID: More than 64K data.\n"},
    };
    capture_log();
    for (const auto& c : cases) {
        const size_t logged = log_text().size();
        EXPECT_FALSE(psid_load_file(write_file("a.sid", c.file))) << c.message;
        EXPECT_EQ(log_text().substr(logged), c.message);
    }
    // The same data without the extra byte must load, which pins the limit from its other side.
    EXPECT_TRUE(psid_load_file(write_file("a.sid", largest)));
}

} // namespace
