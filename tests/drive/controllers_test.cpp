// The controllers that work from a job queue: the 1581's, and that of the IEEE drives.

#include "drive/unit.h"
#include "media/attach.h"
#include "media/vdrive/bam.h"
#include "sectors.h"
#include "services/resources.h"
#include "support/test_window.h"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;

bytes_t bytes_of(const sector_t& sector) {
    return {sector.begin(), sector.end()};
}

TEST(Drive1581, TheTrapServesEverySlotOfTheQueue) {
    const std::string disk = make_disk("disk.d81", {}, DISK_IMAGE_TYPE_D81);
    const bytes_t expected = image_with_sector(disk, 80, 39, patterned_bytes(256));
    test_drive_boot(DRIVE_TYPE_1581);
    // The nine job codes lie at $02, and each slot has a track and a sector from $0B on: slot 3
    // asks for track 81, which does not exist, and slot 8 writes its buffer at $0B00 to track 80,
    // sector 39. Results overwrite the codes, so every run must queue the jobs afresh. The $7F in
    // slot 1 has bit 7 clear, so it is no job and must survive. The RTS of the routine at $c0be
    // ends the call.
    const auto run_jobs = [] {
        test_drive_poke(0x02, {0x80, 0x7F, 0xB0, 0x80, 0, 0, 0, 0, 0x90});
        test_drive_poke(0x0B, {40, 0, 0, 0, 1, 0, 81, 0});
        test_drive_poke(0x1B, {80, 39});
        test_drive_poke(0x0B00, patterned_bytes(256));
        test_drive_call("jmp $c0be");
        return test_drive_peek(0x02, 9);
    };
    EXPECT_EQ(run_jobs(), (bytes_t{2, 0x7F, 2, 2, 0, 0, 0, 0, 2}));

    ASSERT_TRUE(file_system_attach_disk(8, disk));
    EXPECT_EQ(run_jobs(), (bytes_t{0, 0x7F, 0, 2, 0, 0, 0, 0, 0}));
    EXPECT_EQ(test_drive_peek(0x0300, 256), bytes_of(read_disk_sector(disk, 40, 0)));
    EXPECT_EQ(read_file(disk), expected);
    EXPECT_THAT(log_text(), HasSubstr("WD1770: Error: Cannot read T:81 S:0 from disk image."));

    // The LED stays on for half a second.
    test_machine_run_frames(20);
    EXPECT_EQ(test_window.drives.at(0), (drive_indicator_t{"8: Track: 80.0", led_t::green}));
    test_machine_run_frames(8);
    EXPECT_EQ(test_window.drives.at(0).led, led_t::off);
}

TEST(Drive1581, TheVirtualDriveLearnsWhatItHasWritten) {
    const std::string disk = make_disk("disk.d81", {}, DISK_IMAGE_TYPE_D81);
    test_drive_boot(DRIVE_TYPE_1581, {"-8", disk});
    // Reads track 40, sector 0 into the buffer of slot 0, changes the first letter of the disk's
    // ID there and writes the sector back. The first call is a JSR so that the code goes on; the
    // last is a JMP, whose RTS ends it.
    test_drive_call(R"(
        put $0b,40
        put $02,$80
        jsr $c0be
        put BUFFER+$16,'X
        put $02,$90
        jmp $c0be)");
    // From here the virtual drive answers. It must report the new ID, not one it kept from before
    // the write.
    ASSERT_TRUE(resources_set_value("DriveTrueEmulation", 0));
    EXPECT_EQ(vdrive_bam_get_disk_id(8), (disk_id_t{'X', 'D'}));
}

// The shared RAM of the IEEE drives, as the DOS addresses it.
constexpr uint16_t slot_4_buffer = 0x2100;
constexpr uint16_t format_code = 0x1100;

/// Plays the DOS's part in the start-up, and returns the three values of the handshake.
bytes_t start_controller() {
    // AWAIT runs three times: twice as a subroutine, after which the 0 in Y is stored to answer
    // the controller, and once by falling into it, when its RTS ends the call and the last value
    // stays unanswered.
    return test_drive_call(R"(
        jsr await
        sty $1000
        jsr await
        sty $1000
await:  lda $1000
        beq await
        note
        ldy #0
        rts)");
}

/// Queues a job in slot 4, and returns its result.
int run_job(int code, const bytes_t& header) {
    // A header is eight bytes, so that of slot 4 starts at $1041: two of ID, the track and the
    // sector. The loop ends when a result with bit 7 clear replaces the code, so `code` must have
    // bit 7 set. Its lowest bit selects the mechanism.
    test_drive_poke(0x1021 + 4 * 8, header);
    return test_drive_call(
               util_format("put $1007,%d\nwait: lda $1007\n bmi wait\n note\n rts", code))
        .at(0);
}

struct ieee_case_t {
    drive_type_t type;
    disk_image_type_t image;
    uint8_t last_track;
};

class DualDrive : public testing::TestWithParam<ieee_case_t> {};

TEST_P(DualDrive, ReadsWritesAndVerifiesOnBothMechanisms) {
    const auto [type, image, last_track] = GetParam();
    const std::string disk = make_disk("disk", {}, image);
    const bytes_t expected = image_with_sector(disk, last_track, 22, patterned_bytes(256));
    test_drive_boot(type, {"-9", disk});
    EXPECT_EQ(start_controller(), (bytes_t{2, 1, 3}));
    // One side for 77 tracks, two for 154.
    EXPECT_EQ(test_drive_peek(0x10AC, 1).at(0), last_track / 77);

    EXPECT_EQ(run_job(0x80, {'I', 'D', 39, 0}), 3) << "drive 0 is empty";
    EXPECT_EQ(run_job(0x81, {'I', 'X', 39, 0}), 11);
    // Track 39 has 29 sectors, 0 to 28, so 29 is the first that does not exist.
    EXPECT_EQ(run_job(0x81, {'I', 'D', 39, 29}), 15);
    EXPECT_EQ(run_job(0x81, {'I', 'D', 39, 0}), 1);
    EXPECT_EQ(test_drive_peek(slot_4_buffer, 256), bytes_of(read_disk_sector(disk, 39, 0)));

    test_drive_poke(slot_4_buffer, patterned_bytes(256));
    // Verifying before the write must fail, which shows that the later success is due to the
    // write. Sector 22 is the last of its track.
    EXPECT_EQ(run_job(0xA1, {'I', 'D', last_track, 22}), 7);
    EXPECT_EQ(run_job(0x91, {'I', 'D', last_track, 22}), 1);
    EXPECT_EQ(run_job(0xA1, {'I', 'D', last_track, 22}), 1);

    EXPECT_EQ(run_job(0xB1, {0, 0, 5, 9}), 1);
    // The header now holds the ID and the track of the job before, not the 5 that was asked for;
    // the head itself has moved to 5.
    EXPECT_EQ(test_drive_peek(0x1041, 4), (bytes_t{'I', 'D', last_track, 1}));
    test_machine_run_frames(1);
    EXPECT_EQ(test_window.drives.at(1).text, "9: Track: 5.0");

    drive[1].fdc.image->read_only = true;
    EXPECT_EQ(run_job(0x91, {'I', 'D', 1, 0}), 8);
    EXPECT_EQ(read_file(disk), expected);
}

TEST_P(DualDrive, FormatsOnlyForTheDosOwnRoutine) {
    const size_t size = read_file(make_blank_disk("disk", GetParam().image)).size();
    const std::string disk = write_file("disk", bytes_t(size, 0xEE));
    test_drive_boot(GetParam().type, {"-8", disk});
    start_controller();
    // Sectors per track in each zone, and the first track beyond each zone. The second four bounds
    // are those of the other side, 77 higher: 40 + 77 = 117.
    test_drive_poke(0x1099, {23, 25, 27, 29});
    test_drive_poke(0x10B0, {78, 65, 54, 40, 155, 142, 131, 117});

    // Without the DOS's routine in shared RAM the job must fail and leave every byte of the image
    // alone; the same job succeeds once the routine is copied from ROM.
    EXPECT_EQ(run_job(0xE0, {'N', 'W', 1, 0}), 15);
    EXPECT_EQ(read_file(disk), bytes_t(size, 0xEE));

    test_drive_poke(format_code, test_drive_peek(0xC000, 0x300));
    EXPECT_EQ(run_job(0xE0, {'N', 'W', 1, 0}), 1);
    EXPECT_EQ(read_file(disk), bytes_t(size, 0));
    EXPECT_EQ(run_job(0xF0, {'N', 'W', 1, 0}), 1);
}

INSTANTIATE_TEST_SUITE_P(Models, DualDrive,
                         testing::Values(ieee_case_t{DRIVE_TYPE_8050, DISK_IMAGE_TYPE_D80, 77},
                                         ieee_case_t{DRIVE_TYPE_8250, DISK_IMAGE_TYPE_D82, 154}),
                         [](const auto& test) { return std::to_string(test.param.type); });

TEST(Drive1001, HasOneMechanismAndReportsAChangeOfDisks) {
    test_drive_boot(DRIVE_TYPE_1001);
    start_controller();
    EXPECT_EQ(run_job(0xC0, {}), 3);
    EXPECT_EQ(test_drive_peek(0x10A6, 2), (bytes_t{0, 0}));

    ASSERT_TRUE(file_system_attach_disk(8, make_disk("8.d82", {}, DISK_IMAGE_TYPE_D82)));
    ASSERT_TRUE(file_system_attach_disk(9, make_disk("9.d82", {}, DISK_IMAGE_TYPE_D82)));
    EXPECT_EQ(run_job(0xC0, {}), 1);
    // The disk in unit 9 must not pass for one in a second mechanism, which this drive lacks.
    EXPECT_EQ(run_job(0xC1, {}), 3);
    EXPECT_EQ(test_drive_peek(0x10A6, 2), (bytes_t{1, 0}));
}

} // namespace
