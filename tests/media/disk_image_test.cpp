/*
 * Checks how disk images are recognised, read, written and extended, by comparing whole files
 * before and after each operation. Sector formats are tested through the file offset of a sector.
 * A G64 goes through a surface in memory, a gcr_t that the caller owns and hangs into the image:
 * loading fills it from the file, and writing a track stores it back. Opening judges just the
 * header, so a damaged track record is found when the surface is loaded. Refused operations must
 * leave the file as it was.
 */
#include "media/image/disk_image.h"

#include "services/bytes.h"
#include "support/disk_images.h"
#include "support/scratch.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace {

using testing::Each;
using testing::HasSubstr;

sector_t filled(uint8_t value) {
    sector_t data;
    data.fill(value);
    return data;
}

// Byte 7 gives the number of tracks, and the sectors start at byte 64. The block count is
// separate, so a test can make a file whose size and header disagree.
bytes_t q7n_file(uint8_t tracks, size_t blocks) {
    bytes_t file = {67, 21, 65, 100, 0, 0, 0, tracks};
    file.resize(64 + 256 * blocks);
    return file;
}

TEST(DiskImage, SectorsLieWhereTheirFormatPutsThem) {
    // The offsets follow from the sectors per track. Track 18 of a D64 comes after 17 tracks of
    // 21, so it starts at 357 * 256 = 0x16500. The sizes 175531 and 197376 include one error byte
    // for each of 683 or 768 sectors. Track 53 of a D71 is track 18 of the second side, hence 683
    // + 357.
    const struct {
        bytes_t file;
        disk_image_type_t type;
        int tracks, track, sector, offset;
    } cases[] = {
        {bytes_t(174848), DISK_IMAGE_TYPE_D64, 35, 18, 0, 0x16500},
        {bytes_t(175531), DISK_IMAGE_TYPE_D64, 35, 35, 16, 682 * 256},
        {bytes_t(196608), DISK_IMAGE_TYPE_D64, 40, 40, 16, 767 * 256},
        {bytes_t(197376), DISK_IMAGE_TYPE_D64, 40, 25, 1, 491 * 256},
        {bytes_t(349696), DISK_IMAGE_TYPE_D71, 70, 53, 0, (683 + 357) * 256},
        {bytes_t(819200), DISK_IMAGE_TYPE_D81, 80, 40, 3, 1563 * 256},
        {bytes_t(533248), DISK_IMAGE_TYPE_D80, 77, 65, 22, (1131 + 378 + 275 + 22) * 256},
        {bytes_t(1066496), DISK_IMAGE_TYPE_D82, 154, 118, 0, (2083 + 1131 + 27) * 256},
        {q7n_file(35, 683), DISK_IMAGE_TYPE_Q7N, 35, 2, 0, 64 + 21 * 256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.size());
        const auto image = disk_image_open(write_file("disk", c.file));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->type, c.type);
        EXPECT_EQ(image->tracks, c.tracks);

        ASSERT_TRUE(disk_image_write_sector(*image, filled(0x5a), c.track, c.sector));
        EXPECT_FALSE(disk_image_write_sector(*image, filled(1), c.tracks + 1, 0));
        // Sectors count from 0 and the largest track here has 40 of them, so 40 is out of range in
        // every format.
        EXPECT_FALSE(disk_image_write_sector(*image, filled(1), 1, 40));
        EXPECT_FALSE(disk_image_write_sector(*image, filled(1), 0, 0));
        // Unchecked, sector -1 of track 2 would fall on the last sector of track 1.
        EXPECT_FALSE(disk_image_write_sector(*image, filled(1), 2, -1));
        // Comparing the whole file also proves that the four refused writes and the error bytes
        // left no trace.
        bytes_t expected = c.file;
        std::fill_n(expected.begin() + c.offset, 256, 0x5a);
        EXPECT_EQ(read_file("disk"), expected);

        sector_t data;
        ASSERT_TRUE(disk_image_read_sector(*image, data, c.track, c.sector));
        EXPECT_EQ(data, filled(0x5a));
    }
}

TEST(DiskImage, OtherFilesAreRefusedAndLeftAlone) {
    const bytes_t g64 = read_file(make_blank_disk("g64", DISK_IMAGE_TYPE_G64));
    const auto changed = [&](size_t offset, uint8_t value) {
        bytes_t file = g64;
        file[offset] = value;
        return file;
    };
    // The sizes are one byte off a D64, or a D71 with 1366 error bytes. The changed G64 headers
    // have another version, 69 or 85 half tracks, which lie just outside the accepted range, or a
    // longest track of at least 0x1f00 = 7936 bytes, where 7928 is the limit.
    for (const bytes_t& file : {bytes_t(), bytes_t(174847), bytes_t(174849), bytes_t(349696 + 1366),
                                q7n_file(43, 683), bytes_t(g64.begin(), g64.begin() + 31),
                                changed(8, 1), changed(9, 69), changed(9, 85), changed(11, 0x1f)}) {
        EXPECT_FALSE(disk_image_open(write_file("disk", file))) << file.size();
        EXPECT_EQ(read_file("disk"), file);
    }
    EXPECT_FALSE(disk_image_open(scratch_path("missing")));
    EXPECT_FALSE(disk_image_open(scratch_dir()));
}

TEST(DiskImage, AWriteThatTheHostRefusesFails) {
    const auto image = disk_image_open(make_blank_disk("disk"));
    // Sector 18/0 lies at byte 91392, far beyond the 1000 allowed here.
    const full_disk_t full(1000);
    EXPECT_FALSE(disk_image_write_sector(*image, filled(1), 18, 0));
}

TEST(DiskImage, AnExtensionAddsAllMissingTracksOrNone) {
    const auto d64 = disk_image_open(write_file("d64", bytes_t(175531, 7)));
    {
        // The limit lies between the old size of 175531 and the 196608 needed for 40 tracks, so
        // the extension fails on the way and has to be undone. The block ends the limit before the
        // next attempt.
        const full_disk_t full(180000);
        EXPECT_FALSE(disk_image_extend(*d64));
    }
    EXPECT_EQ(d64->tracks, 35);
    EXPECT_EQ(read_file("d64").size(), 175531);
    ASSERT_TRUE(disk_image_extend(*d64));
    // The 683 error bytes are dropped, since the new tracks start where they were, at 174848. Five
    // tracks of 17 empty sectors bring the file to 196608 bytes.
    bytes_t expected(174848, 7);
    expected.resize(196608);
    EXPECT_EQ(read_file("d64"), expected);

    const auto q7n = disk_image_open(write_file("q7n", q7n_file(36, 700)));
    // 683 + 17 = 700 blocks make 36 tracks, and this is the last sector of the last one. It must
    // survive, and reopening the file shows that the header got the new track count.
    ASSERT_TRUE(disk_image_write_sector(*q7n, filled(9), 36, 16));
    ASSERT_TRUE(disk_image_extend(*q7n));
    EXPECT_EQ(disk_image_open(q7n->name)->tracks, 40);
    EXPECT_EQ(read_disk_sector(q7n->name, 36, 16), filled(9));
    EXPECT_EQ(read_disk_sector(q7n->name, 40, 16), filled(0));
}

// Tests change the bytes in `file` first and then call load(). The image borrows the surface
// through a plain pointer, so the surface is declared before it and outlives it.
class G64 : public testing::Test {
protected:
    static constexpr size_t offset_entry(int track) { return g64_layout.offset_entry(track); }
    static constexpr size_t speed_entry(int track) { return g64_layout.speed_entry(track); }
    static constexpr size_t record(int track) { return g64_layout.record(track); }
    static constexpr size_t length_size = g64_layout.length_size;
    static constexpr size_t max_size_offset = g64_layout.max_size_offset;

    // Writes `file` to the host again and fills the surface from it. The header has to be valid,
    // because the opened image is used without a check.
    bool load() {
        image = disk_image_open(write_file("disk.g64", file));
        image->gcr = surface.get();
        return disk_image_read_gcr_image(*image);
    }

    bytes_t file = read_file(make_blank_disk("disk.g64", DISK_IMAGE_TYPE_G64));
    std::unique_ptr<gcr_t> surface = std::make_unique<gcr_t>();
    std::unique_ptr<disk_image_t> image;
};

TEST_F(G64, ASectorGoesThroughTheSurfaceIntoItsTrack) {
    // A blank disk has 42 tracks, so the place of a 43rd record is the end of the file.
    ASSERT_EQ(file.size(), record(43));
    EXPECT_EQ(get_le32(file, offset_entry(18)), record(18));
    EXPECT_EQ(get_le32(file, speed_entry(18)), 2);
    EXPECT_EQ(get_le16(file, record(18)), 7142);

    ASSERT_TRUE(load());
    EXPECT_EQ(image->tracks, 42);
    ASSERT_TRUE(disk_image_write_sector(*image, filled(0xff), 18, 2));
    const bytes_t written = read_file("disk.g64");
    // Sectors are 360 bytes apart here. In each, 29 bytes come before the data block: a sync of 5,
    // a header of 10, a gap of 9 and another sync of 5. The first group of 5 holds the block's
    // mark and three data bytes, so the second is pure data. The nibble F is coded as 10101, and
    // eight of them give ad 6b 5a d6 b5.
    const auto second_group = written.begin() + record(18) + length_size + 2 * 360 + 29 + 5;
    EXPECT_EQ(bytes_t(second_group, second_group + 5), (bytes_t{0xad, 0x6b, 0x5a, 0xd6, 0xb5}));
    EXPECT_TRUE(std::equal(file.begin(), file.begin() + record(18), written.begin()));
    EXPECT_TRUE(std::equal(file.begin() + record(19), file.end(), written.begin() + record(19)));

    // Without a surface the file can be read, but not written.
    image->gcr = nullptr;
    sector_t data;
    ASSERT_TRUE(disk_image_read_sector(*image, data, 18, 2));
    EXPECT_EQ(data, filled(0xff));
    EXPECT_FALSE(disk_image_write_sector(*image, data, 18, 3));
}

TEST_F(G64, AbsentTracksAndSpeedMapsAreLoadedAndSurviveAWrite) {
    capture_log();
    disk_image_init();
    // An offset of 0 means that the track is absent. It loads as 6250 bytes of 0xff.
    put_le32(file, offset_entry(2), 0);
    // The map lies right behind the bytes of its track, where the padding would go.
    const size_t map = record(1) + length_size + 7692;
    put_le32(file, speed_entry(1), map);
    // Each map byte gives the speeds of four track bytes, two bits each from the lowest up, so
    // this one reads as 0, 1, 2, 3.
    file[map] = 0b11'10'01'00;
    ASSERT_TRUE(load());
    EXPECT_THAT(std::span(surface->speed_zone[0]).first(4), testing::ElementsAre(0, 1, 2, 3));
    EXPECT_EQ(surface->track_size[1], 6250);
    EXPECT_THAT(surface->data[1], Each(0xff));

    EXPECT_TRUE(disk_image_write_sector(*image, filled(0), 1, 0));
    // The blank sector was already zero, so an equal file shows that the write kept the speed map
    // instead of padding over it.
    EXPECT_EQ(read_file("disk.g64"), file);
    EXPECT_THAT(log_text(), HasSubstr("Saving different speed zones is not supported yet."));

    surface->data[1].fill(0x55);
    // The absent track has no record to overwrite, so a new one is appended, and the offset entry
    // must point to the old end of the file. After its 6250 bytes the record is padded with zeros.
    ASSERT_TRUE(disk_image_write_gcr_track(*image, 2));
    const bytes_t written = read_file("disk.g64");
    ASSERT_EQ(written.size(), file.size() + g64_layout.record_size());
    EXPECT_EQ(get_le32(written, offset_entry(2)), file.size());
    EXPECT_EQ(written[file.size() + length_size + 6249], 0x55);
    EXPECT_EQ(written[file.size() + length_size + 6250], 0);
}

TEST_F(G64, AWriteNeverReachesIntoAnotherTrack) {
    // Track 32 follows track 31 without a gap, and track 34 shares the record of track 33.
    const size_t packed = record(31) + length_size + 6250;
    // The source and target overlap, so the bytes are taken from a temporary copy of the file.
    std::copy_n(bytes_t(file).begin() + record(32), length_size + 6250, file.begin() + packed);
    put_le32(file, offset_entry(32), packed);
    put_le32(file, offset_entry(34), record(33));
    ASSERT_TRUE(load());
    const auto before = std::make_unique<gcr_t>(*surface);

    // With 6250 bytes track 31 still fits in its place, but with 7000 it would run over track 32.
    // Track 34 may not use its old place at either size, as track 33 would change too. The arrays
    // count from 0, so index 31 is track 32.
    for (const uint32_t size : {6250, 7000}) {
        for (const int track : {31, 34}) {
            surface->data[track - 1].fill(0x55);
            surface->track_size[track - 1] = size;
            ASSERT_TRUE(disk_image_write_gcr_track(*image, track));
        }
        ASSERT_TRUE(disk_image_read_gcr_image(*image));
        EXPECT_EQ(surface->track_size[30], size);
        EXPECT_EQ(surface->data[33][size - 1], 0x55);
        EXPECT_EQ(surface->data[31], before->data[31]);
        EXPECT_EQ(surface->data[32], before->data[32]);
    }
}

TEST_F(G64, WritesThatCannotReachTheFileFail) {
    // 71 half tracks make 35 whole tracks. The speed table follows the offsets directly, so with a
    // shorter offset table it has to move up to where the entry of track 36 was.
    file[g64_layout.half_tracks_offset] = 71;
    std::copy_n(bytes_t(file).begin() + speed_entry(1), speed_entry(36) - speed_entry(1),
                file.begin() + offset_entry(36));
    ASSERT_TRUE(load());
    EXPECT_EQ(image->tracks, 35);
    EXPECT_FALSE(disk_image_write_gcr_track(*image, 36));
    // Track 1 has 21 sectors, numbered 0 to 20.
    EXPECT_FALSE(disk_image_write_sector(*image, filled(1), 1, 21));
    {
        const full_disk_t full(1000);
        EXPECT_FALSE(disk_image_write_sector(*image, filled(1), 18, 0));
    }
    sector_t data;
    // The refused write must not show up in a later read either.
    ASSERT_TRUE(disk_image_read_sector(*image, data, 18, 0));
    EXPECT_EQ(data, filled(0));
    EXPECT_EQ(read_file("disk.g64"), file);
}

TEST_F(G64, TheHeaderGivesTheLongestTrack) {
    // Both values are the outermost that still load: 5000 is the shortest track accepted, and 7692
    // is exactly the length of track 1, the longest on this disk.
    put_le16(file, record(3), 5000);
    put_le16(file, max_size_offset, 7692);
    ASSERT_TRUE(load());
    EXPECT_EQ(surface->track_size[2], 5000);
    EXPECT_EQ(surface->track_size[0], 7692);

    // A track that grows beyond it raises it, so that the file still loads.
    surface->track_size[30] = 7800;
    ASSERT_TRUE(disk_image_write_gcr_track(*image, 31));
    EXPECT_EQ(get_le16(read_file("disk.g64"), max_size_offset), 7800);
    ASSERT_TRUE(disk_image_read_gcr_image(*image));
    EXPECT_EQ(surface->track_size[30], 7800);
}

TEST_F(G64, ADamagedRecordIsRefusedBeforeAnyTrackIsTouched) {
    // Works on a copy, so each case has one fault and `file` stays intact for the load that serves
    // as reference.
    const auto damaged = [this](const std::function<void(bytes_t&)>& change) {
        bytes_t copy = file;
        change(copy);
        return copy;
    };
    // Only the header is judged when the file is opened.
    for (const uint16_t max_size : {uint16_t{7929}, uint16_t{0}}) {
        bytes_t bad = file;
        put_le16(bad, max_size_offset, max_size);
        EXPECT_FALSE(disk_image_open(write_file("bad.g64", bad))) << max_size;
    }

    // The lengths lie just outside 5000 to 7928. The bad offsets point into the tables, the second
    // so that the length word takes their last two bytes. A speed entry above 3 is the offset of a
    // map: 100 lies inside the tables, and a map for the 7692 bytes of track 5 needs 1923 bytes,
    // more than the 1000 left before the end. The last two files are cut off within a record and
    // within the tables.
    const bytes_t cases[] = {
        damaged([](bytes_t& f) { put_le16(f, record(3), 0); }),
        damaged([](bytes_t& f) { put_le16(f, record(3), 4999); }),
        damaged([](bytes_t& f) { put_le16(f, record(3), 7929); }),
        // Track 1 is 7692 bytes long.
        damaged([](bytes_t& f) { put_le16(f, max_size_offset, 7691); }),
        damaged([](bytes_t& f) { put_le32(f, offset_entry(5), g64_layout.offsets_start); }),
        damaged([](bytes_t& f) { put_le32(f, offset_entry(5), g64_layout.tables_end - 2); }),
        damaged([](bytes_t& f) { put_le32(f, speed_entry(5), record(43) - 1000); }),
        damaged([](bytes_t& f) { put_le32(f, speed_entry(5), 100); }),
        damaged([](bytes_t& f) { f.resize(record(42) + 100); }),
        damaged([](bytes_t& f) { f.resize(100); }),
    };
    // The surface is filled from the good file first. Every bad file then gets the same surface,
    // and a single changed byte would show that a track was stored before all records had been
    // checked.
    ASSERT_TRUE(load());
    const auto before = std::make_unique<gcr_t>(*surface);
    for (const bytes_t& bad : cases) {
        const auto opened = disk_image_open(write_file("bad.g64", bad));
        ASSERT_TRUE(opened);
        opened->gcr = surface.get();
        EXPECT_FALSE(disk_image_read_gcr_image(*opened));
        EXPECT_EQ(surface->data, before->data);
        EXPECT_EQ(read_file("bad.g64"), bad);
    }
}

TEST_F(G64, AFileChangedWhileItIsOpenIsJudgedAgain) {
    // No surface is attached yet, so the sector is read from the file itself each time, and a
    // changed file has to be noticed on the next read.
    image = disk_image_open(write_file("disk.g64", file));
    ASSERT_TRUE(image);
    sector_t data;
    ASSERT_TRUE(disk_image_read_sector(*image, data, 18, 0));
    // The header no longer limits the tracks, and track 18 claims more than a track can hold, or
    // fits but is judged by a header that is no longer valid.
    put_le16(file, max_size_offset, 0xffff);
    for (const uint16_t length : {uint16_t{9000}, uint16_t{7000}}) {
        put_le16(file, record(18), length);
        write_file("disk.g64", file);
        EXPECT_FALSE(disk_image_read_sector(*image, data, 18, 0)) << length;
        image->gcr = surface.get();
        EXPECT_FALSE(disk_image_read_gcr_image(*image)) << length;
        // The next round has to read its sector from the file again, without a surface.
        image->gcr = nullptr;
    }
}

} // namespace
