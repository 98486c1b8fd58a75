// What a drive writes to its surface, and how that gets back to the image.

#include "app/startup.h"
#include "c64/machine.h"
#include "drive/unit.h"
#include "media/attach.h"
#include "media/vdrive/bam.h"
#include "sectors.h"
#include "services/resources.h"
#include "support/test_window.h"
#include "transfers.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

std::string boot_with_disk(disk_image_type_t image = DISK_IMAGE_TYPE_D64,
                           const std::vector<std::string>& options = {},
                           drive_type_t type = DRIVE_TYPE_1541) {
    // A sector carries 254 bytes of a file besides its two link bytes, so this file fills exactly
    // 30 sectors. Comparing whole images later also shows that these are left alone.
    std::string disk = make_disk("disk", {{"FILE", patterned_bytes(30 * 254)}}, image);
    std::vector<std::string> all = {"-8", disk};
    all.insert(all.end(), options.begin(), options.end());
    test_drive_boot(type, all);
    return disk;
}

class Writing : public testing::TestWithParam<disk_image_type_t> {};

TEST_P(Writing, ASectorReachesTheImageWheneverTheHeadLeavesItsTrack) {
    const std::string disk = boot_with_disk(GetParam());
    const std::string snapshot = scratch_path("other.ysf");
    // Taken before any sector is written, so loading it would lose a write that has not yet gone
    // to the image.
    ASSERT_TRUE(machine_write_snapshot(snapshot));
    // Each way ends the head's stay on track 17 without the DOS doing anything for the image.
    // Setting DriveTrueEmulation to 1 when it is 1 already counts too. The detach has to be last,
    // since the other ways need the disk in the drive.
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"step", [] { seek(16); }},
        {"snapshot load", [&] { machine_read_snapshot(snapshot); }},
        {"type change", [] { resources_set_value("Drive8Type", 1542); }},
        {"switched on again", [] { resources_set_value("DriveTrueEmulation", 1); }},
        {"detach", [] { file_system_detach_disk(8); }},
    };
    // Track 17 has sectors 0 to 20. Going down by 5 gives the five ways sectors 20, 15, 10, 5 and
    // 0, so none can pass on what an earlier one has stored.
    int sector = 20;
    for (const auto& [way, leave] : ways) {
        const bytes_t data = patterned_bytes(256, sector);
        const bytes_t before = read_file(disk);
        // Made from the image as it is now, with the sectors of the earlier ways in it, and before
        // the write, so that it does not depend on what the drive does.
        const bytes_t expected = image_with_sector(disk, 17, sector, data);
        write_sector(17, sector, data);
        // Until the head leaves, the new data is on the surface alone and the file must be
        // unchanged. Without this check a drive that stored each sector at once would pass.
        EXPECT_EQ(read_file(disk), before) << way;
        leave();
        EXPECT_EQ(read_file(disk), expected) << way;
        test_drive_run(5000);
        sector -= 5;
    }
    EXPECT_THAT(log_text(), Not(HasSubstr("Could not")));
}

TEST_P(Writing, ASectorReachesTheImageAtExit) {
    const std::string disk = boot_with_disk(GetParam());
    // Tracks 31 to 35 have 17 sectors, so 16 is the last one there. No seek follows the write; the
    // shutdown alone has to store it.
    const bytes_t expected = image_with_sector(disk, 31, 16, patterned_bytes(256));
    write_sector(31, 16, patterned_bytes(256));
    machine_shutdown();
    EXPECT_EQ(read_file(disk), expected);
}

/// Runs until the head is writing the middle of a sector.
void run_into_write(int track, int sector, const bytes_t& data) {
    test_drive_poke(test_drive_buffer, data);
    start_sector_job("WRITE_SECTOR", track, sector);
    // Looks every 200 cycles, so the write has begun at most that long ago when the loop ends. The
    // 3000 cycles after it let roughly 120 bytes pass on track 17, at 26 microseconds each, of the
    // 325 that a data block takes in GCR. The loop would not end if the job never wrote.
    while (drive[0].head.last_mode != drive_mode_write)
        test_drive_run(200);
    test_drive_run(3000);
}

TEST_P(Writing, ARebaseOfTheClockInMidWriteChangesNoByte) {
    const std::string disk = boot_with_disk(GetParam());
    const bytes_t expected = image_with_sector(disk, 17, 3, patterned_bytes(256));
    // The clock leaps while nothing depends on it.
    test_drive_call("put VIA2+ACR,0\n rts");
    // A million cycles below the limit leaves room for the seek and the start of the write, so
    // that the clock is not set back before the test does it.
    drive[0].clk = drive[0].cpu.stop_clk = clk_guard_limit - 1000000;
    run_into_write(17, 3, patterned_bytes(256));

    // Lowering the limit to the present time makes the guard act at once, in the middle of the
    // data block. Its result is the amount taken off the clock, and 0 would mean that nothing was
    // tested.
    drive[0].cpu.clk_guard.clk_limit = drive[0].clk;
    ASSERT_NE(clk_guard_prevent_overflow(drive[0].cpu.clk_guard), 0U);
    test_drive_finish();
    // The sector goes to the image when the head leaves track 17.
    seek(1);
    EXPECT_EQ(read_file(disk), expected);
}

TEST_P(Writing, AResetInMidWriteSpoilsOnlyThatSector) {
    const std::string disk = boot_with_disk(GetParam());
    // Sector 4 follows sector 3 on the track, so it is the first to suffer if the head goes on
    // writing after the reset.
    const sector_t neighbour = read_disk_sector(disk, 17, 4);
    run_into_write(17, 3, patterned_bytes(256));
    machine_powerup();
    test_drive_run(100);
    test_drive_peek(0x1C00, 1); // The disk still turns, and this look makes up for it.
    test_drive_run(5000);
    // Leaves track 17 to have it stored. Sector 3 is cut short and may hold anything, so it is not
    // compared, but storing the track must not put an error in the log.
    seek(18);
    EXPECT_EQ(read_disk_sector(disk, 17, 4), neighbour);
    EXPECT_THAT(log_text(), Not(HasSubstr("Could not")));
}

INSTANTIATE_TEST_SUITE_P(Images, Writing, testing::Values(DISK_IMAGE_TYPE_D64, DISK_IMAGE_TYPE_G64),
                         [](const auto& test) { return disk_image_type_name(test.param); });

struct ending_t {
    const char* name;
    // A plain function pointer, so the lambdas in the table below cannot capture anything. The
    // snapshot's path is therefore made anew from its name there.
    void (*happen)();
};

class SkippingCycles : public testing::TestWithParam<ending_t> {};

TEST_P(SkippingCycles, WhatTheDosWritesAfterTheLastBusAccessReachesTheImage) {
    const std::string disk = boot_with_disk(DISK_IMAGE_TYPE_D64, {"-drive8idle", "1"});
    const bytes_t expected = image_with_sector(disk, 17, 3, patterned_bytes(256));
    test_drive_run(1000000); // Only a DOS that has had time to start is skipped.
    // Holds the drive before the job is given. Loading it replaces the drive's state, so the
    // pending write has to be carried out first.
    ASSERT_TRUE(machine_write_snapshot(scratch_path("earlier.ysf")));
    test_drive_poke(test_drive_buffer, patterned_bytes(256));
    start_sector_job("WRITE_SECTOR", 17, 3);
    const clk_t clk = drive[0].clk;
    test_machine_run(500000);
    // With idle method 1 the drive has not run at all in these 500000 cycles. The job is still
    // waiting when the ending happens, and the drive must catch up before its state, its disk or
    // its clock is changed.
    ASSERT_EQ(drive[0].clk, clk);

    GetParam().happen();
    machine_shutdown();
    EXPECT_EQ(read_file(disk), expected);
}

// A minute is 60 * 985248 = 59114880 cycles, more than the $1000000 after which a pause may be
// skipped. The write must reach the image even so. After each ending the test shuts the machine
// down, which for that entry is the exit itself.
const ending_t endings[] = {
    {"Detach", [] { file_system_detach_disk(8); }},
    {"ExitAMinuteLater", [] { maincpu_clk += 60 * C64_PAL_CYCLES_PER_SEC; }},
    {"SwitchedOff", [] { resources_set_value("DriveTrueEmulation", 0); }},
    {"TypeChange", [] { resources_set_value("Drive8Type", 1542); }},
    {"SnapshotLoad", [] { machine_read_snapshot(scratch_path("earlier.ysf")); }},
    {"Reset", [] { maincpu_start(); }},
};

INSTANTIATE_TEST_SUITE_P(Endings, SkippingCycles, testing::ValuesIn(endings),
                         [](const auto& test) { return test.param.name; });

// Tracks 1 to 35 have 683 sectors. Tracks 36 to 40 add 5 * 17 = 85, which makes 768, so the image
// grows from 174848 to 196608 bytes.
constexpr size_t size_35_tracks = 683 * 256;
constexpr size_t size_40_tracks = 768 * 256;

// Puts a first sector on a track that has none and moves away to have it stored. The track must
// not be 35, or the head would stay where it is and nothing would be stored.
void format_and_leave(int track, const bytes_t& data = patterned_bytes(256)) {
    write_sector(track, 0, data, "FORMAT_SECTOR");
    seek(35);
}

TEST(FortyTracks, TheImageGrowsOnlyAsThePolicySays) {
    const std::string disk = boot_with_disk();
    format_and_leave(36);
    // Under the policy set at the start the image is not extended, and nothing but the surface has
    // track 36.
    EXPECT_EQ(read_file(disk).size(), size_35_tracks);
    EXPECT_EQ(read_sector(36, 0), patterned_bytes(256)) << "the surface keeps it";

    ASSERT_TRUE(resources_set_value("Drive8ExtendImagePolicy", 1));
    format_and_leave(36);
    format_and_leave(37);
    // Policy 1 asks the user. Two tracks beyond 35 lead to a single question, and as the answer is
    // not yes, the image keeps its size.
    EXPECT_THAT(test_window.messages(), testing::ElementsAre("Extend image to 40-track format?"));
    EXPECT_EQ(read_file(disk).size(), size_35_tracks);

    ASSERT_TRUE(resources_set_value("Drive8ExtendImagePolicy", 2));
    format_and_leave(41);
    format_and_leave(42);
    // Policy 2 extends without asking, but tracks 41 and 42 lie beyond what the image can hold.
    // The user is told once, with the number of the first such track.
    EXPECT_THAT(test_window.messages(),
                testing::ElementsAre("Extend image to 40-track format?",
                                     AllOf(HasSubstr("Unit 8"), HasSubstr("no more than 40 tracks"),
                                           HasSubstr("track 41"))));
    bytes_t expected = read_file(disk);
    EXPECT_THAT(log_text(), HasSubstr("Could not find header of T:40 S:0."));
    format_and_leave(37, patterned_bytes(256, 2));
    expected.resize(size_40_tracks);
    // Track 36 takes sectors 683 to 699, so sector 0 of track 37 is number 700 and starts at byte
    // 179200. What the resize adds is zero, so other new sectors must be empty.
    std::ranges::copy(patterned_bytes(256, 2), expected.begin() + (683 + 17) * 256);
    EXPECT_EQ(read_file(disk), expected);
}

TEST(FortyTracks, AQ7nKeepsTheTracksThatItHasAndCountsTheNewOnes) {
    bytes_t image = read_file(make_disk("short", {}, DISK_IMAGE_TYPE_Q7N));
    // Byte 7 of the image's header is its number of tracks. With 17 more sectors full of $36 this
    // becomes a valid image of 36 tracks, whose last one must come through the extension
    // unchanged.
    image[7] = 36;
    image.resize(image.size() + 17 * 256, 0x36);
    const std::string disk = write_file("disk", image);
    test_drive_boot(DRIVE_TYPE_1541, {"-8", disk, "-drive8extend", "1"});
    // Policy 1 asks before it extends; this answer lets the image grow.
    test_window.answer = answer_t::yes;
    format_and_leave(40);

    image[7] = 40;
    image.resize(64 + size_40_tracks);
    // After the header of 64 bytes and 40 tracks, track 40 is the last 17 * 256 = 4352 bytes, and
    // its sector 0 comes first in them. Tracks 37 to 39 and the rest of track 40 stay zero.
    std::ranges::copy(patterned_bytes(256), image.end() - 17 * 256);
    EXPECT_EQ(read_file(disk), image);
}

TEST(FortyTracks, AG64HasNoRoomBeyondItsLastTrack) {
    const std::string disk =
        boot_with_disk(DISK_IMAGE_TYPE_G64, {"-drive8extend", "2"}, DRIVE_TYPE_1571);
    const bytes_t before = read_file(disk);
    drive[0].image->tracks = 35;
    // Bit 2 of the port selects the upper side, whose track 1 counts as track 36, the first one
    // past the 35 set above. Writing $00 goes back to the lower side, which makes the drive leave
    // that track.
    test_drive_call(R"(
        lda #1
        jsr SEEK
        put VIA1+PRA,$04
        jsr FORMAT_SECTOR
        put VIA1+PRA,$00
        rts)");
    // Further in, the tracks of the second side have no length at all.
    EXPECT_EQ(test_drive_call(R"(
        lda #20
        jsr SEEK
        put VIA1+PRA,$04
        jsr FORMAT_SECTOR
        ldx #0
        lda HEAD
        note
        lda MECHANISM
        and #$80
        note
        put VIA1+PRA,$00
        rts)"),
              (bytes_t{0, 0x80}));
    // Policy 2 would allow an extension, yet neither visit to the upper side may change a byte of
    // the file.
    EXPECT_EQ(read_file(disk), before);
}

TEST(Drive1571, WritesTheSecondSideAndKeepsItsBitRateAt2Mhz) {
    const std::string disk = boot_with_disk(DISK_IMAGE_TYPE_D71, {}, DRIVE_TYPE_1571);
    const bytes_t expected = image_with_sector(disk, 38, 7, patterned_bytes(256));
    test_drive_poke(test_drive_buffer, patterned_bytes(256));
    // The head goes to track 3, but the sector's header has track 38, as the upper side counts on
    // from 35. $24 selects 2 MHz and the upper side together.
    test_drive_call(R"(
        lda #3
        jsr SEEK
        put VIA1+PRA,$24
        put TRACK,38
        put SECTOR,7
        jmp WRITE_SECTOR)");
    // Half tracks count twice as fast as tracks and go on across the sides: 2 * 38 = 76.
    EXPECT_EQ(drive[0].head.current_half_track, 76);

    // 26000 cycles of the computer are 26389 microseconds, in which 1015 bytes pass.
    test_drive_load("spin: bit MECHANISM\n nop\n ldy #20\n dey\n bne .-1\n beq spin");
    test_drive_run(1000);
    const clk_t clk = drive[0].clk;
    const uint32_t offset = drive[0].head.gcr_head_offset;
    test_drive_run(26000);
    EXPECT_NEAR(drive[0].clk - clk, 2 * 26389, 100);
    // A byte passes in 26 microseconds on this track whatever the processor's speed, so 26389 / 26
    // = 1015. The track is 7692 bytes long; adding that before the subtraction keeps the unsigned
    // difference right when the head has passed the start of the track.
    EXPECT_NEAR((drive[0].head.gcr_head_offset + 7692 - offset) % 7692, 1015, 5);

    // Back on the lower side the head is at half track 6, track 3, without having moved. Changing
    // sides counts as leaving the track, so the sector is stored now.
    test_drive_call("put VIA1+PRA,$20\n rts");
    EXPECT_EQ(drive[0].head.current_half_track, 6);
    EXPECT_EQ(read_file(disk), expected);
}

// ---- A D64 in a 1571 in its own mode ----

/// What a 1571's VIA1 port A puts out: 2 MHz, and the upper side.
constexpr uint8_t pa_two_mhz = 0x20;
constexpr uint8_t pa_side_1 = 0x04;

void select_side(int side) {
    // Writes the whole port, $24 for the upper side and $20 for the lower one, so the drive stays
    // at 2 MHz either way.
    test_drive_call(util_format("put VIA1+PRA,$%02x\n rts", pa_two_mhz | (side ? pa_side_1 : 0)));
}

/// The DOS knows the tracks of the upper side by the numbers 36 to 70.
void format_upper_track(int track, const bytes_t& data) {
    test_drive_poke(test_drive_buffer, data);
    // The head goes to the track's place on its own side while the header gets the DOS's number:
    // for track 20 the seek goes to 20 and TRACK is 55. The upper side must have been selected
    // before. The track is stored later, when the head or the side changes.
    test_drive_call(
        util_format("put SECTOR,0\n put TRACK,%d\n lda #%d\n jsr SEEK\n jmp FORMAT_SECTOR",
                    standard_1541_tracks + track, track));
}

struct lost_side_case_t {
    const char* name;
    int extend_policy;
    size_t image_size;
};

class SecondSideOnAD64 : public testing::TestWithParam<lost_side_case_t> {};

/// A D64 holds the lower side and, extended, the first five tracks of the upper side as its tracks
/// 36 to 40, with the 17 sectors of a 1541's track there. The rest of the upper side is not saved,
/// and the user hears of it once for each disk that goes in.
TEST_P(SecondSideOnAD64, IsNotSavedAndTheUserIsToldOnce) {
    const auto [name, policy, image_size] = GetParam();
    const std::string disk = boot_with_disk(
        DISK_IMAGE_TYPE_D64, {"-drive8extend", std::to_string(policy)}, DRIVE_TYPE_1571);
    const bytes_t lower = patterned_bytes(256, 3);
    const bytes_t upper = patterned_bytes(256, 4);
    // The expected image is built in a copy, so that the drive's own disk is changed by nothing
    // but the drive.
    const std::string copy = write_file("expected.d64", read_file(disk));
    const int lower_tracks[] = {1, 17, 35};
    for (const int track : lower_tracks)
        patch_disk_sector(copy, track, 0, 0, lower);
    bytes_t expected = read_file(copy);
    expected.resize(image_size);
    for (int track = standard_1541_tracks + 1; track <= extended_1541_tracks; ++track) {
        // Track 36 starts at sector 683 and track 40 at 751. In an image of 35 tracks even the
        // first of these lies just past the end, so the check below leaves it without any upper
        // sector.
        const size_t first_sector = 683 + 17 * (track - standard_1541_tracks - 1);
        if (expected.size() > first_sector * 256)
            std::ranges::copy(upper, expected.begin() + first_sector * 256);
    }

    select_side(0);
    for (const int track : lower_tracks)
        write_sector(track, 0, lower);
    select_side(1);
    // Each seek to the next track leaves the one before it, and the return to the lower side
    // leaves track 35, so all of them have been offered to the image.
    for (int track = 1; track <= standard_1541_tracks; ++track)
        format_upper_track(track, upper);
    select_side(0);
    seek(18);
    // Exactly one message, however many tracks were lost. The same matcher is used after the
    // detach, which must not repeat it.
    const auto told = testing::ElementsAre(AllOf(HasSubstr("Unit 8"), HasSubstr("D71")));
    EXPECT_THAT(test_window.messages(), told);
    ASSERT_FALSE(test_window.messages().empty());
    EXPECT_THAT(log_text(), HasSubstr(test_window.messages().front()));
    file_system_detach_disk(8);
    EXPECT_THAT(test_window.messages(), told);
    EXPECT_EQ(read_file(disk), expected);

    // A newly attached disk gets a message of its own. Tracks 20 and 21 of the upper side would be
    // 55 and 56, beyond any extension, so they make one message between them, the second in all,
    // and leave the file as it was.
    ASSERT_TRUE(file_system_attach_disk(8, disk));
    select_side(1);
    format_upper_track(20, upper);
    format_upper_track(21, upper);
    select_side(0);
    EXPECT_EQ(test_window.messages().size(), 2U);
    EXPECT_EQ(read_file(disk), expected);

    // The upper side's track 1 has 21 sectors, of which an extended image keeps 17; one that is
    // not extended keeps none, as the user chose. The lower side stays as it was.
    ASSERT_TRUE(file_system_attach_disk(8, disk));
    select_side(1);
    format_upper_track(1, upper);
    select_side(0);
    seek(18);
    // The extended image loses sectors 17 to 20 of this track, which is worth a third message for
    // the disk just attached.
    EXPECT_EQ(test_window.messages().size(), image_size == size_40_tracks ? 3U : 2U);
    const bytes_t stored = read_file(disk);
    ASSERT_EQ(stored.size(), image_size);
    // Only the 683 sectors of the lower side are compared, since track 36 of an extended image has
    // been written again.
    EXPECT_TRUE(std::equal(stored.begin(), stored.begin() + size_35_tracks, expected.begin()));
}

INSTANTIATE_TEST_SUITE_P(Drive1571, SecondSideOnAD64,
                         testing::Values(lost_side_case_t{"NeverExtended", 0, size_35_tracks},
                                         lost_side_case_t{"ExtendedOnAccess", 2, size_40_tracks}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(G64Files, OneWithTheRecordsOfItsLongestTrackIsReadAndWritten) {
    const std::string disk = make_tight_g64("tight.g64", make_disk("disk.d64", {file_to_load()}));
    test_machine_start(test_drive_options({"-8", disk}), test_roms_t::free);
    test_machine_run_until_screen("READY.");
    start_kernal_load();
    EXPECT_TRUE(kernal_load_succeeds());

    // Each sector is filled from its track's number, so a mix-up of the two would show. Track 35
    // is stored when the head moves on to track 20, and track 20 by the detach.
    write_sector(35, 16, patterned_bytes(256, 35));
    write_sector(20, 5, patterned_bytes(256, 20));
    file_system_detach_disk(8);
    for (const int track : {35, 20}) {
        const sector_t stored = read_disk_sector(disk, track, track == 35 ? 16 : 5);
        EXPECT_EQ(bytes_t(stored.begin(), stored.end()), patterned_bytes(256, track));
    }
    // The file written at the start must still be whole, so storing the two tracks has not damaged
    // the records of others.
    EXPECT_EQ(read_disk_file(disk, "GAME"), file_to_load().contents);
}

/// Returns 1 if the head has seen a sync on the directory track within three revolutions.
uint8_t sync_seen() {
    // Bit 7 of MECHANISM is clear while a sync passes. X and Y count 65536 looks of about 11
    // cycles, 0.72 seconds, and a revolution takes 0.2. X is 0 when they run out, which gives both
    // the answer and the index for the note; the other branch has to clear X first.
    return test_drive_call(R"(
        lda #18
        jsr SEEK
        ldx #0
        ldy #0
wait:   bit MECHANISM
        bpl seen
        dex
        bne wait
        dey
        bne wait
        txa
        note
        rts
seen:   lda #1
        ldx #0
        note
        rts)")
        .at(0);
}

TEST(G64Files, OneThatCannotBeLoadedLeavesNoDiskInTheDrive) {
    const std::string disk = boot_with_disk(DISK_IMAGE_TYPE_G64);
    // Shows that the disk can be read at first, so that the 0 further down means something.
    ASSERT_EQ(sync_seen(), 1);
    // The file loses its inner tracks while the drive is switched off, and is taken up again.
    ASSERT_TRUE(resources_set_value("DriveTrueEmulation", 0));
    // Cuts the file where the record of track 21 begins, so that track and those further in are
    // gone. The drive finds out when it is switched on and reads the file again.
    std::filesystem::resize_file(disk, g64_layout.record(21));
    ASSERT_TRUE(resources_set_value("DriveTrueEmulation", 1));
    EXPECT_FALSE(drive[0].image);
    EXPECT_EQ(sync_seen(), 0);

    // One whose track 5 has a length of 0 cannot reach the true drive, but the virtual drive can
    // still read the files on its other tracks.
    bytes_t file = read_file(make_disk("zero.g64", {file_to_load()}, DISK_IMAGE_TYPE_G64));
    // A record starts with the track's length in two bytes; both are cleared.
    file[g64_layout.record(5)] = file[g64_layout.record(5) + 1] = 0;
    EXPECT_TRUE(file_system_attach_disk(8, write_file("zero.g64", file)));
    EXPECT_FALSE(drive[0].image);
    EXPECT_EQ(sync_seen(), 0);
    ASSERT_TRUE(resources_set_value("DriveTrueEmulation", 0));
    start_kernal_load();
    EXPECT_TRUE(kernal_load_succeeds());
    // Neither the failed attempt nor the load may have written anything back.
    EXPECT_EQ(read_file("zero.g64"), file);
}

TEST(VirtualDrive, LearnsWhatTheTrueDriveHasWritten) {
    const std::string disk = boot_with_disk();
    bytes_t header = read_sector(18, 0);
    // The disk's ID is at $A2 and $A3 of the header sector. One character is changed, so the
    // expected pair also shows that the other was kept.
    header[0xA2] = 'X';
    write_sector(18, 0, header);
    // Switching the true drive off stores track 18. The virtual drive must then read the header
    // again, as the copy it had from the start would still give the old ID.
    ASSERT_TRUE(resources_set_value("DriveTrueEmulation", 0));
    EXPECT_EQ(vdrive_bam_get_disk_id(8), (disk_id_t{'X', 'D'}));
}

} // namespace
