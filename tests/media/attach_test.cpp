// Putting disks in and taking them out, by hand and by flip list, and looking into them first.

#include "disk_unit.h"
#include "host/platform.h"
#include "media/fliplist.h"
#include "media/image_contents.h"
#include "services/resources.h"
#include "services/snapshot.h"

namespace {

using testing::HasSubstr;

using Attach = disk_unit_test_t;

// The greeting on the status channel tells which device serves a unit: the host directory or the
// virtual drive.
constexpr const char* directory_greeting = "73,YARL FS DRIVER V2.0,00,00";
constexpr const char* vdrive_greeting = "73,VIRTUAL DRIVE EMULATION V2.2,00,00";

TEST_F(Attach, TheSettingChoosesTheDeviceOfAnEmptyUnit) {
    EXPECT_EQ(drive.status(), directory_greeting);
    insert(make_disk("a.d64"));
    EXPECT_EQ(file_system_get_disk_name(8), path);
    // With a disk in the unit, the setting must not swap the device. A new device would greet with
    // 73, not 0.
    resources_set_value("FileSystemDevice8", 0);
    EXPECT_EQ(drive.code(), 0);

    ASSERT_TRUE(file_system_attach_disk(11, make_disk("b.d64")));
    // Both units are emptied at once. Unit 8 falls back on its setting of 0, the virtual drive,
    // while unit 11 has a setting of its own and returns to the host directory.
    file_system_detach_disk(all_disk_units);
    EXPECT_FALSE(file_system_get_disk_name(8));
    EXPECT_EQ(drive.status(), vdrive_greeting);
    EXPECT_EQ(bus_unit_t{11}.status(), directory_greeting);
    resources_set_value("FileSystemDevice8", 1);
    EXPECT_EQ(drive.status(), directory_greeting);

    EXPECT_FALSE(file_system_attach_disk(12, path));
    EXPECT_THAT(log_text(), HasSubstr("Wrong unit for vdrive"));
}

TEST_F(Attach, FilesBeingWrittenSurviveAChangeOfDisk) {
    resources_set_value("FSDevice8Dir", scratch_dir());
    drive.open(2, "HOST,S,W");
    drive.write(2, "ZERO");
    // The disk takes the place of the host directory, so the file still open there has to be
    // completed first.
    insert(make_disk("a.g64", {}, DISK_IMAGE_TYPE_G64));
    // The first 26 bytes are the header of the S00 container, and the data follows.
    EXPECT_EQ(read_text("HOST.S00").substr(26), "ZERO");

    drive.open(2, "LOG,S,W");
    drive.write(2, "ONE ");
    // A refused image must leave the old disk in, with its open file, so that the next write
    // continues LOG.
    EXPECT_FALSE(file_system_attach_disk(8, write_text("text", "no disk")));
    EXPECT_FALSE(file_system_attach_disk(8, ""));
    EXPECT_EQ(drive.write(2, "TWO"), serial_ok);
    ASSERT_TRUE(file_system_attach_disk(8, make_disk("b.d64")));
    // The path is still that of the first disk, whose file was closed when the second was
    // attached.
    EXPECT_EQ(read_disk_file(path, "LOG"), bytes_of("ONE TWO"));
    EXPECT_EQ(drive.status(), vdrive_greeting);
}

TEST_F(Attach, AnImageThatNoLayerCanUseLeavesTheUnitEmpty) {
    bytes_t file = read_file(make_disk("bad", {}, DISK_IMAGE_TYPE_G64));
    // The header survives the cut, so the file opens as an image, but the records of most tracks
    // are gone. The failure comes after the old disk was given up, and the unit ends up empty.
    file.resize(20000);
    insert(make_disk("a.d64"));
    EXPECT_FALSE(file_system_attach_disk(8, write_file("bad", file)));
    EXPECT_FALSE(file_system_get_disk_name(8));
    EXPECT_EQ(drive.status(), directory_greeting);
    EXPECT_EQ(read_file("bad"), file);
}

TEST_F(Attach, ACompressedImageKeepsItsChangesWhenAttachedAgain) {
    // gzip replaces a.d64 with a.d64.gz, which is then attached.
    ASSERT_EQ(platform_spawn({"gzip", make_disk("a.d64")}), 0);
    insert(scratch_path("a.d64.gz"));
    ASSERT_EQ(drive.save("FIRST", "1"), 0);
    // The same file is taken out and put in again. FIRST has to be packed back into it before it
    // is unpacked anew, or the second session would start without it.
    insert(path);
    ASSERT_EQ(drive.save("SECOND", "2"), 0);
    file_system_detach_disk(8);
    EXPECT_EQ(read_disk_file(path, "FIRST"), bytes_of("1"));
    EXPECT_EQ(read_disk_file(path, "SECOND"), bytes_of("2"));
}

TEST_F(Attach, SnapshotsMarkTheUnitsThatHoldADisk) {
    for (const int unit : {8, 11})
        ASSERT_TRUE(file_system_attach_disk(unit, make_disk(std::to_string(unit))));
    // Starting at 8 records units 8 and 11, starting at 10 leaves unit 8 out although it holds a
    // disk, and the empty unit 10 gets no module either way.
    for (const int first : {8, 10}) {
        snapshot_t written = snapshot_create(scratch_path("s.ysf"), {1, 0}, "C64");
        ASSERT_TRUE(file_system_write_snapshot_module(written, first) && snapshot_close(written));
        snapshot_t snapshot = snapshot_open(written.file_name, "C64").value_or(snapshot_t{});
        EXPECT_EQ(snapshot_module_open(snapshot, "VDRIVEIMAGE8").has_value(), first == 8);
        EXPECT_FALSE(snapshot_module_open(snapshot, "VDRIVEIMAGE10"));
        EXPECT_TRUE(snapshot_module_open(snapshot, "VDRIVEIMAGE11"));
    }
}

TEST_F(Attach, TheFlipListTurnsBothWays) {
    // Turning an empty list counts as success.
    EXPECT_TRUE(fliplist_flip(8, true));
    const std::string a = make_disk("a"), b = make_disk("b"), c = make_disk("c");
    for (const auto& [unit, image] : {std::pair{8, a}, {8, b}, {8, c}, {10, a}}) {
        ASSERT_TRUE(file_system_attach_disk(unit, image));
        // The image is taken from the latest attachment. The last round, for unit 10, gives that
        // unit no list and leaves three images in the list of unit 8.
        fliplist_add_image();
    }
    EXPECT_FALSE(fliplist_get_head(10));
    EXPECT_EQ(fliplist_get_next(8), b);
    EXPECT_EQ(fliplist_get_prev(8), a);
    // New images go in front, so forward means towards older ones: from c to b, to a, and round to
    // c again. One step back from c then wraps to a.
    for (const auto& [forward, image] : {std::pair{true, b}, {true, a}, {true, c}, {false, a}}) {
        ASSERT_TRUE(fliplist_flip(8, forward));
        EXPECT_EQ(file_system_get_disk_name(8), image);
    }

    fliplist_remove(8, "other");
    EXPECT_THAT(log_text(), HasSubstr("Cannot remove `other'; not found in fliplist[8]"));
    fliplist_remove(8, b);
    // Without a name the head goes, here a. That leaves c as its own successor, and removing it
    // empties the list.
    fliplist_remove(8);
    EXPECT_EQ(fliplist_get_head(8), c);
    EXPECT_EQ(fliplist_get_next(8), c);
    fliplist_remove(8);
    EXPECT_FALSE(fliplist_get_head(8));
}

std::optional<std::string> preview(const std::string& path) {
    const auto contents = image_contents_read_disk(path);
    return contents ? std::optional(image_contents_to_string(*contents)) : std::nullopt;
}

TEST(DiskContents, ThePreviewShowsTheDirectoryInAscii) {
    EXPECT_EQ(preview(make_disk("a.g64", {}, DISK_IMAGE_TYPE_G64)),
              "0 \"test disk       \" id 2a\n(Empty image.)\n664 BLOCKS FREE.\n");

    // 600 bytes at 254 to a block take 3 blocks, and the other two files take one each, so 664 - 5
    // = 659 blocks stay free.
    const std::string path =
        make_disk("a.d64", {{"ABC", bytes_t(600)}, {"GONE", {1}}, {"SIXTEEN LETTERS!", {1}}});
    // Directory entries are 32 bytes long with the type in byte 2. A type of 0 hides GONE, but its
    // block stays allocated and is still missing from the free count.
    patch_disk_sector(path, 18, 1, 32 + 2, {0});
    // In 0x41 the low bits say SEQ, bit 6 locks the file and shows as <, and the clear bit 7 marks
    // it as not closed and shows as *.
    patch_disk_sector(path, 18, 1, 64 + 2, {0x41});
    EXPECT_EQ(preview(path), "0 \"test disk       \" id 2a\n"
                             "3     \"abc\"               prg \n"
                             "1     \"sixteen letters!\" *seq<\n"
                             "659 BLOCKS FREE.\n");

    // The directory sector now links to itself, and the preview has to fail instead of reading
    // round in circles.
    patch_disk_sector(path, 18, 1, 0, {18, 1});
    EXPECT_FALSE(preview(path));
    EXPECT_FALSE(preview(write_text("text", "no disk")));
}

} // namespace
