/*
 * Checks what the user gets to see and what happens to open files when the program is left. The
 * fake test_window records message boxes and drive indicators and supplies the answer to
 * questions. The tests of leaving boot a machine and then run the exit in a child process, so
 * afterwards the parent can judge it by exit code, error output and the files on disk.
 */
#include "app/startup.h"
#include "core/upcalls.h"
#include "drive/unit.h"
#include "drive/upcalls.h"
#include "frontend/ui.h"
#include "services/bytes.h"
#include "services/resources.h"
#include "services/upcalls.h"
#include "support/disk_images.h"
#include "support/scratch.h"
#include "support/test_machine.h"
#include "support/test_window.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <span>

namespace {

using testing::ElementsAre;

TEST(Ui, MessagesAndQuestionsReachTheUser) {
    ui_error("Track %d", 36);
    // The text is formatted into a limited buffer: of 2000 characters, 1023 arrive.
    ui_message("%s", std::string(2000, 'x').c_str());
    EXPECT_EQ(ui_jam_dialog("JAM at $%04X", 0x1234), UI_JAM_HARD_RESET);
    EXPECT_FALSE(ui_extend_image_dialog());
    EXPECT_THAT(test_window.boxes,
                ElementsAre(test_box_t{"YARL Error!", "Track 36"},
                            test_box_t{"YARL Information", std::string(1023, 'x')},
                            test_box_t{"YARL question", "Extend image to 40-track format?"}));
    test_window.answer = answer_t::yes;
    EXPECT_TRUE(ui_extend_image_dialog());
}

TEST(Ui, TheStatusBarShowsTheEnabledDrives) {
    const std::array colors{drive_led_color_t::red, drive_led_color_t::green};
    // Track and LED reports for drives that are not enabled show nothing yet but are remembered,
    // so enabling both drives below brings up 18.0, 1.5 and the lit LED at once.
    ui_display_drive_track(0, 8, 18);
    ui_display_drive_track(1, 8, 1.5);
    ui_display_drive_led(0, 1);
    EXPECT_THAT(test_window.drives, ElementsAre());

    ui_enable_drive_status(0b11, colors);
    EXPECT_THAT(test_window.drives, ElementsAre(drive_indicator_t{"8: Track: 18.0", led_t::red},
                                                drive_indicator_t{"9: Track: 1.5", led_t::off}));
    // Bit n of the mask enables drive n, so 0b10 leaves just unit 9.
    ui_enable_drive_status(0b10, colors);
    ui_display_drive_led(1, 2);
    EXPECT_THAT(test_window.drives, ElementsAre(drive_indicator_t{"9: Track: 1.5", led_t::green}));
}

TEST(Ui, LeavingSavesATrackBeyondTheImageWhileTheUserCanStillBeAsked) {
    write_file("DRIVES/dos1541", bytes_t(0x4000, 0xea));
    // Static because the handler passed to atexit must be a lambda without captures, and it still
    // has to reach the name.
    static const std::string disk = make_disk("short.d64");
    test_machine_boot({"-truedrive", "-8", disk});
    resources_set_value("Drive8ExtendImagePolicy", 1);
    // Half-track 72 is track 36, one beyond the 35 of a plain D64. The dirty flag makes the drive
    // write it back.
    drive[0].head.current_half_track = 2 * 36;
    drive[0].head.gcr_dirty_track = true;

    const auto leave = [] {
        // This runs before the program's own exit handler.
        std::atexit([] { std::cerr << read_file(disk).size() / 256 << " sectors"; });
        test_window.answer = answer_t::yes;
        ui_request_exit();
        ui_dispatch_events();
    };
    // A 35-track image has 683 sectors. Extending it to 40 tracks adds 5 times 17, which gives
    // 768.
    EXPECT_EXIT(leave(), testing::ExitedWithCode(0), "768 sectors");
}

TEST(Ui, LeavingCutsShortTheFilesThatAreStillBeingSaved) {
    const std::string disk = make_disk("disk.d64", {{"OLD", {1, 2, 3}}});
    write_text("folder/other", "OTHER");
    test_machine_boot({"+virtualdev", "-8", disk, "-fs9", scratch_path("folder")});
    const auto leave = [] {
        // Opens "CUT" for saving on units 8 and 9, sends each the bytes 0 to 255 three times, and
        // closes neither.
        test_machine_call(R"(
        lda #8
        jsr cut
        lda #9
cut:    sta $fb
        tax
        ldy #1
        jsr SETLFS
        lda #3
        ldx #<name
        ldy #>name
        jsr SETNAM
        jsr OPEN
        ldx $fb
        jsr CHKOUT
        ldx #0
        ldy #3
put:    txa
        jsr CHROUT
        inx
        bne put
        dey
        bne put
        jmp CLRCHN
name:   .byte "CUT")");
        test_window.answer = answer_t::yes;
        ui_request_exit();
        ui_dispatch_events();
    };
    EXPECT_EXIT(leave(), testing::ExitedWithCode(0), "");

    // The disk lists the file as unclosed, in the second entry of its directory, with the four
    // blocks that it holds and that the BAM keeps for it: 17/1 to 17/4, behind OLD.
    const sector_t directory = read_disk_sector(disk, 18, 1);
    // A closed program file would have bit 7 set as well and read 0x82.
    EXPECT_EQ(directory[32 + 2], 0x02);
    EXPECT_EQ(get_le16(directory, 32 + 30), 4);
    const sector_t bam = read_disk_sector(disk, 18, 0);
    // Track 17 has 21 sectors. OLD takes sector 0 and CUT sectors 1 to 4, because 768 bytes at 254
    // a block need four. That leaves 16 free and clears the low five bits of the first map byte,
    // 0xff to 0xe0.
    EXPECT_THAT(std::span(bam).subspan(4 * 17, 4), ElementsAre(16, 0xe0, 0xff, 0x1f));
    bytes_t sent(3 * 256);
    for (size_t i = 0; i < sent.size(); ++i)
        sent[i] = u8(i);
    EXPECT_EQ(read_disk_file(disk, "CUT"), sent);
    EXPECT_EQ(read_disk_file(disk, "OLD"), (bytes_t{1, 2, 3}));
    // The folder has lost it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch_path("folder")), {}), 1);
    EXPECT_EQ(read_text("folder/other"), "OTHER");
}

TEST(Ui, StartUpFailsWhenTheWindowCannotBeOpened) {
    test_window.refuse_to_open = true;
    EXPECT_FALSE(main_startup(scratch_path("yarl"), {}));
    EXPECT_THAT(log_text(), testing::HasSubstr("Machine initialization failed."));
}

} // namespace
