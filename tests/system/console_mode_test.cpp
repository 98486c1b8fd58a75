// The real program without a window, on the test kernal: it starts a disk whose program plays a
// note and saves a file, writes what it plays into a sound file, and ends on a signal.

#include "services/bytes.h"
#include "services/util.h"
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

/// Writes a file byte by byte, a block every third of a second, and never closes it.
bytes_t endless_writer() {
    return basic_program(R"(
count = $fb
            open_named 1,8,1,name_end-name,name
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
}

TEST(ConsoleMode, AnImageThatWasBeingSavedToWhenTheSignalCameCanBeUsed) {
    const bytes_t program = endless_writer();
    const std::string disk = make_disk("disk.d64", {{"OLD", program}});
    const bytes_t before = read_file(disk);
    child_t yarl = start_on_test_kernal({disk});
    ASSERT_TRUE(eventually([&] { return read_file(disk) != before; })) << yarl.errors();
    yarl.send_signal(SIGTERM);
    EXPECT_EQ(yarl.wait(), 255);
    EXPECT_THAT(read_text("yarl.log"), HasSubstr("Received signal 15.\n\nExiting...\n"));

    EXPECT_EQ(read_disk_file(disk, "OLD"), program);
    // The unit is detached on the way out. The file stays unclosed, as a real drive leaves it, in
    // the second entry of the directory, with all that it had been sent: the count from its
    // start, without a gap.
    const sector_t directory = read_disk_sector(disk, 18, 1);
    EXPECT_EQ(directory[32 + 2], 0x02);
    const auto copy = read_disk_file(disk, "C");
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->empty());
    for (size_t i = 0; i < copy->size(); ++i)
        ASSERT_EQ((*copy)[i], i % 256) << i;
    const int blocks = get_le16(directory, 32 + 30);
    EXPECT_EQ(blocks, (copy->size() + 253) / 254);
    // The BAM keeps every block of both files from other files.
    const sector_t bam = read_disk_sector(disk, 18, 0);
    int blocks_free = 0;
    for (int track = 1; track <= 35; ++track)
        blocks_free += track == 18 ? 0 : bam[4 * track];
    EXPECT_EQ(blocks_free, 664 - get_le16(directory, 30) - blocks);
}

TEST(ConsoleMode, AFileThatWasBeingSavedToAFolderWhenTheSignalCameIsRemoved) {
    const bytes_t program = endless_writer();
    const std::pair<int, int> cases[] = {{SIGINT, 1}, {SIGTERM, 0}};
    for (const auto& [signal, save_p00] : cases) {
        write_text("yarl.ini", util_format("[C64]\nFSDevice8SaveP00=%d\n", save_p00));
        const std::string folder = scratch_path(util_format("folder%d", signal));
        const std::string cut = folder + (save_p00 ? "/C.P00" : "/c");
        write_file(folder + "/writer.prg", program);
        child_t yarl = start_on_test_kernal({folder + "/writer.prg"});
        // The host keeps the first bytes in its buffer for a while.
        ASSERT_TRUE(eventually([&] { return std::filesystem::exists(cut); })) << yarl.errors();
        yarl.send_signal(signal);
        EXPECT_EQ(yarl.wait(), 255);
        EXPECT_THAT(read_text("yarl.log"),
                    HasSubstr(util_format("Received signal %d.\n\nExiting...\n", signal)));
        EXPECT_FALSE(std::filesystem::exists(cut)) << cut;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
        EXPECT_EQ(read_file(folder + "/writer.prg"), program);
    }
}

} // namespace
