/*
 * Starts disks, tapes, programs and snapshots in an emulated machine and checks that they really
 * run. An image is named on the command line or passed to autostart_autodetect(), and the machine
 * then has to run for some frames, because commands are typed and loads are done in emulated time.
 * Each marking program leaves its number in one RAM byte, and a test that starts several of them
 * changes the number every time, so that an old mark cannot pass for a new one. The screen, the
 * log and the DriveTrueEmulation setting show how the load was done.
 */
#include "media/autostart.h"

#include <gmock/gmock.h>

#include "c64/machine.h"
#include "drive/unit.h"
#include "media/attach.h"
#include "services/resources.h"
#include "support/disk_images.h"
#include "support/tape_images.h"
#include "support/test_drive.h"
#include "support/test_machine.h"
#include "support/test_window.h"

using testing::HasSubstr;
using testing::Not;

namespace {

// Counts 50 frames to a second, so the default gives up after 250. On failure the screen and the
// log are printed, as they show where the start got stuck.
void run_until_mark(uint8_t mark, int seconds = 5) {
    for (int frame = 0; frame < 50 * seconds && mem_ram[program_mark_address] != mark; ++frame)
        test_machine_run_frames(1);
    EXPECT_EQ(mem_ram[program_mark_address], mark) << test_machine_screen() << log_text();
}

std::string two_program_disk() {
    return make_disk("a.d64", {{"ONE", marking_program(1)}, {"TW\xBC", marking_program(2)}});
}

} // namespace

// Without a DOS ROM no true drive runs, and the virtual drive loads in its place.
TEST(Autostart, RunsADisksFirstProgramOrTheNamedOneAndGivesTheTrueDriveBack) {
    const std::string disk = two_program_disk();
    // In a name, $ begins a hexadecimal code: $57 is W, and of $41bc the low byte $BC counts. With
    // the t in front this matches the second file.
    test_machine_start({"-console", "-truedrive", disk + ":t$57$41bc"});
    run_until_mark(2);
    EXPECT_THAT(log_text(), HasSubstr("Switching true drive emulation off."));
    EXPECT_EQ(resources_get_int("DriveTrueEmulation"), 1);

    // Without a name the pattern * is loaded, which finds the first program.
    ASSERT_TRUE(autostart_autodetect(disk));
    run_until_mark(1);
    EXPECT_THAT(test_machine_screen(), HasSubstr("LOAD\"*\",8,1"));
}

// The free kernal speaks the serial protocol for real, so only a drive that runs its own DOS can
// answer it.
TEST(Autostart, LetsARunningTrueDriveServeTheLoad) {
    const bytes_t program = marking_program(3);
    const std::string disk = make_disk("game.d64", {{"GAME", program}});
    test_machine_start(test_drive_options({disk + ":game"}), test_roms_t::free);
    bool always_on = true;
    test_machine_run_until([&always_on] {
        // Checked again and again while the machine runs, so that even a short loss of the true
        // drive is noticed.
        always_on = always_on && drive[0].enable;
        return mem_ram[program_mark_address] == 3;
    });
    EXPECT_TRUE(always_on);
    EXPECT_EQ(resources_get_int("DriveTrueEmulation"), 1);

    // The test DOS keeps the name that it was sent, and the last block that it read for it.
    EXPECT_EQ(test_drive_peek(0x0200, 4), bytes_t({'G', 'A', 'M', 'E'}));
    // The first two bytes of a block link to the next one. The program fits into a single block,
    // so the last block read holds all of it.
    EXPECT_EQ(test_drive_peek(test_drive_buffer + 2, program.size()), program);
    EXPECT_THAT(log_text(), HasSubstr("AUTOSTART: Loading program."));
    EXPECT_THAT(log_text(), Not(HasSubstr("Switching true drive emulation")));
}

TEST(Autostart, RunsTapesProgramsContainersAndSnapshots) {
    const bytes_t archive = t64_image({{"ONE", marking_program(1)}, {"TWO", marking_program(2)}});
    test_machine_start({"-console", write_file("a.t64", archive) + ":two"});
    run_until_mark(2);
    // The snapshot keeps the mark at 2. When it is loaded at the end the mark has become 4, so a 2
    // can come only from the restored RAM.
    ASSERT_TRUE(machine_write_snapshot(scratch_path("a.ysf")));

    resources_set_value("FileSystemDevice8", 0);
    ASSERT_TRUE(autostart_autodetect(write_file("some/where/My Game.prg", marking_program(3))));
    run_until_mark(3);

    // The header has 26 bytes: the signature with its zero, 16 for the name and 2 more, here 3
    // letters and 15 zeros. The slash in the name must not be taken for a host path.
    const std::string header = "C64File" + std::string(1, 0) + "A/B" + std::string(15, 0);
    bytes_t container = marking_program(4);
    container.insert(container.begin(), header.begin(), header.end());
    ASSERT_TRUE(autostart_autodetect(write_file("ab.p00", container)));
    run_until_mark(4);

    ASSERT_TRUE(autostart_autodetect(scratch_path("a.ysf")));
    run_until_mark(2);
}

TEST(Autostart, WithoutVirtualDevicesTurnsToTheTrueDriveAndPressesPlayForARecording) {
    test_machine_start({"-console", "-virtualdev", "+truedrive", two_program_disk()});
    test_machine_run_until([] { return resources_get_int("DriveTrueEmulation") == 1; });
    test_machine_run_until_screen("LOAD\"*\",8,1");

    // Bit 4 of the processor port is the cassette sense line, which is low while a key is down.
    const auto play_is_down = [] { return (mem_read(1) & 0x10) == 0; };
    ASSERT_TRUE(autostart_autodetect(write_file("a.tap", tap_image(1, {1, 1, 1})), "GAME"));
    // PLAY must stay up until the LOAD command has been entered, which the line break after the
    // name shows below.
    test_machine_run_frames(140);
    EXPECT_FALSE(play_is_down());
    test_machine_run_until_screen("LOAD\"GAME\"\n");
    EXPECT_TRUE(play_is_down());
}

TEST(Autostart, RefusesWhatIsNoProgramAndNamesThatWouldTypeCommands) {
    const std::string disk = two_program_disk();
    test_machine_boot({"-console", "-8", disk, "missing.prg"});
    EXPECT_THAT(log_text(), HasSubstr("AUTOSTART: Error: `missing.prg' is not a valid file."));
    // A quote would end the name and let the rest run as a command, and both kinds of return would
    // end the line.
    for (const char* name : {"A\":SYS64738", "A\rNEW", "A\x8DNEW"})
        EXPECT_FALSE(autostart_autodetect(disk, name));
    EXPECT_FALSE(autostart_prg(write_file("a\":new.prg", marking_program(1))));
    // The refusals must neither take out the disk attached with -8 nor reset the machine.
    EXPECT_EQ(file_system_get_disk_name(8), disk);
    EXPECT_FALSE(autostart_autodetect(write_text("text.s00", "")));
    EXPECT_FALSE(autostart_prg("/dev/null"));
    EXPECT_THAT(log_text(), Not(HasSubstr("Resetting")));
}

TEST(Autostart, AnInterruptedLoadTypesNothingLaterAndGivesTheTrueDriveBack) {
    const std::string disk = two_program_disk();
    test_machine_start({"-console", "-truedrive", disk});
    // The true drive is switched off for the load, which makes the setting a sign that loading has
    // begun.
    const auto load_begins = [] { return resources_get_int("DriveTrueEmulation") == 0; };
    test_machine_run_until(load_begins);
    // The second start must first give back what the first one changed, or it would find 0 and
    // later restore that.
    ASSERT_TRUE(autostart_autodetect(disk));
    EXPECT_EQ(resources_get_int("DriveTrueEmulation"), 1);

    test_machine_run_until(load_begins);
    machine_powerup();
    test_machine_run_frames(5);
    EXPECT_EQ(resources_get_int("DriveTrueEmulation"), 1);
    EXPECT_THAT(log_text(), HasSubstr("AUTOSTART: Turned off."));
    // The prompt shows whatever is typed after the bus command.
    test_machine_load("lda #8\n jsr LISTEN\n jsr UNLSN\n jmp ($a000)");
    test_machine_run_frames(200);
    EXPECT_THAT(test_machine_screen(), Not(HasSubstr("RUN")));
}

TEST(Autostart, GivesUpAtAnotherPromptAndReportsABrokenSnapshot) {
    test_machine_boot({two_program_disk()});
    // 88 % 64 = 24 is the screen code of X. It lands in the first column of the second row, where
    // it spoils the expected prompt.
    mem_ram[0x0400 + 40] = 'X' % 64;
    test_machine_run_frames(160);
    EXPECT_THAT(log_text(), HasSubstr("AUTOSTART: Error: Turned off."));

    // The snapshot has a valid header but no modules. It is therefore accepted at first, and the
    // failure shows up as a message once the machine runs.
    ASSERT_TRUE(snapshot_close(snapshot_create(scratch_path("empty.ysf"), {1, 0}, "C64")));
    ASSERT_TRUE(autostart_autodetect(scratch_path("empty.ysf")));
    test_machine_run_frames(160);
    EXPECT_THAT(test_window.messages(), testing::ElementsAre("Cannot load snapshot file."));
}
