// The real program without a window, on the test kernal: it starts a disk whose program plays a
// note and saves a file, writes what it plays into a sound file, and ends on a signal.

#include "services/bytes.h"
#include "support/assemble.h"
#include "support/build_paths.h"
#include "support/disk_images.h"
#include "system/desktop.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

namespace {

using testing::HasSubstr;

/// 10 SYS2061, and then that code.
bytes_t basic_program(const std::string& source) {
    bytes_t program{0x01, 0x08, 0x0B, 0x08, 10, 0, 0x9E, '2', '0', '6', '1', 0, 0, 0};
    const program_t code = assemble("include \"c64.inc\"\n" + source, 0x080D);
    program.insert(program.end(), code.code.begin(), code.code.end());
    return program;
}

child_t start_on_test_kernal(const std::vector<std::string>& options) {
    std::vector<std::string> command = {install_program(),  "-console", "-kernal",
                                        test_rom("kernal"), "-basic",   test_rom("basic")};
    command.insert(command.end(), options.begin(), options.end());
    return child_t(command);
}

TEST(ConsoleMode, AutostartsADiskWhoseProgramSavesAFileAndSings) {
    // A sawtooth at full volume, and SAVE"C",8 typed for the prompt.
    const bytes_t program = basic_program(R"(
            lda #$0f
            sta $d418
            lda #$d6
            sta $d400
            lda #$1c
            sta $d401
            lda #$f0
            sta $d406
            lda #$21
            sta $d404
            ldx #0
type:       lda command,x
            sta KEY_BUFFER,x
            inx
            cpx #command_end-command
            bne type
            stx KEY_COUNT
            rts
command:    .byte "SAVE", $22, "C", $22, ",8", 13
command_end:)");
    const std::string disk = make_disk("disk.d64", {{"SONG", program}});
    child_t yarl = start_on_test_kernal({"-sound", "-sounddev", "wav", disk});

    // The prompt saves what LOAD has brought in, so the copy is the file itself.
    ASSERT_TRUE(eventually([&] { return read_disk_file(disk, "C") == program; })) << yarl.errors();
    const std::string sound = scratch_path("yarlsnd.wav");
    const auto sound_size = [&] {
        std::error_code missing;
        const auto size = std::filesystem::file_size(sound, missing);
        return missing ? 0 : size;
    };
    // A second of sound after the save, by the clock of the emulated machine.
    const auto saved_at = sound_size();
    ASSERT_TRUE(eventually([&] { return sound_size() > saved_at + 2 * 44100; }));
    yarl.send_signal(SIGTERM);
    EXPECT_EQ(yarl.wait(), 255);
    EXPECT_THAT(read_text("yarl.log"), HasSubstr("Received signal 15.\n\nExiting...\n"));
    EXPECT_EQ(read_disk_file(disk, "SONG"), program);

    // Closed, the file's header counts its samples, and they rise and fall.
    const bytes_t wav = read_file(sound);
    ASSERT_GT(wav.size(), 44U);
    EXPECT_EQ(get_le32(wav, 4), wav.size() - 8);
    EXPECT_EQ(get_le32(wav, 40), wav.size() - 44);
    int lowest = 0;
    int highest = 0;
    for (size_t offset = 44; offset + 1 < wav.size(); offset += 2) {
        const int sample = static_cast<int16_t>(get_le16(wav, offset));
        lowest = std::min(lowest, sample);
        highest = std::max(highest, sample);
    }
    EXPECT_GT(highest - lowest, 10000);
}

TEST(ConsoleMode, AnImageThatWasBeingSavedToWhenTheSignalCameCanBeUsed) {
    // Writes a file byte by byte, a block every third of a second, and never closes it.
    const bytes_t program = basic_program(R"(
count = $fb
            lda #1
            ldx #8
            ldy #1
            jsr SETLFS
            lda #name_end-name
            ldx #<name
            ldy #>name
            jsr SETNAM
            jsr OPEN
            ldx #1
            jsr CHKOUT
byte:       lda count
            jsr CHROUT
            inc count
            ldx #0
wait:       dex
            bne wait
            beq byte
name:       .byte "C,P,W"
name_end:)");
    const std::string disk = make_disk("disk.d64", {{"OLD", program}});
    const bytes_t before = read_file(disk);
    child_t yarl = start_on_test_kernal({disk});
    ASSERT_TRUE(eventually([&] { return read_file(disk) != before; })) << yarl.errors();
    yarl.send_signal(SIGTERM);
    EXPECT_EQ(yarl.wait(), 255);
    EXPECT_THAT(read_text("yarl.log"), HasSubstr("Received signal 15.\n\nExiting...\n"));

    EXPECT_EQ(read_disk_file(disk, "OLD"), program);
    // The unit is detached on the way out, which closes the file with all that it had been sent:
    // the count from its start, without a gap.
    const auto copy = read_disk_file(disk, "C");
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->empty());
    for (size_t i = 0; i < copy->size(); ++i)
        ASSERT_EQ((*copy)[i], i % 256) << i;
}

} // namespace
