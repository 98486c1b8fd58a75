// Files, directories and the BAM, as a program on the bus sees them and as they lie in the image.

#include "disk_unit.h"
#include "media/vdrive/bam.h"
#include "media/vdrive/dir.h"
#include "services/resources.h"

namespace {

using testing::ElementsAre;
using testing::StartsWith;
using namespace std::string_literals;

using Vdrive = disk_unit_test_t;

// The counts leave out what the DOS keeps for itself. A D64 has 683 sectors, and 664 remain
// without the 19 of track 18; a D71 has two such sides, so 2 * 664 = 1328. A D81 gives up one of
// its 80 tracks of 40 sectors. A D80 has 2083 sectors and loses the 29 of track 39 and two BAM
// sectors on track 38, which leaves 2052.
TEST_F(Vdrive, AFormattedDiskHasAllItsBlocksFree) {
    const std::pair<disk_image_type_t, int> cases[] = {
        {DISK_IMAGE_TYPE_D64, 664},  {DISK_IMAGE_TYPE_Q7N, 664},  {DISK_IMAGE_TYPE_G64, 664},
        {DISK_IMAGE_TYPE_D71, 1328}, {DISK_IMAGE_TYPE_D81, 3160}, {DISK_IMAGE_TYPE_D80, 2052},
        {DISK_IMAGE_TYPE_D82, 4133}};
    for (const auto& [type, free] : cases) {
        insert(make_disk(std::to_string(type), {}, type));
        EXPECT_EQ(blocks_free(), free) << type;
    }
}

// In a D64 the BAM entry of a track lies at 4 * track and holds the free count and a bitmap whose
// lowest bit is sector 0. Offset 72 is thus track 18, with 17 of 19 sectors free, and 0xfc shows
// sectors 0 and 1 as taken. On a D80 the entries take 5 bytes each from offset 6, so 191 = 6 + 5 *
// 37 is track 38, where 0xf6 shows sectors 0 and 3 as taken.
TEST_F(Vdrive, FormattingWritesEachModelsHeaderAndBam) {
    const struct {
        disk_image_type_t type;
        int track, sector, offset;
        // Rows that contain a zero byte need the s suffix, since a plain literal would end at the
        // first zero and the row would compare less than it shows. Some literals are split because
        // a hex escape would swallow the digits behind it, as in \xa0 followed by 2A.
        std::string bytes;
    } cases[] = {
        {DISK_IMAGE_TYPE_D64, 18, 0, 0, "\x12\x01\x41\x00\x15\xff\xff\x1f"s},
        {DISK_IMAGE_TYPE_D64, 18, 0, 72, "\x11\xfc\xff\x07"},
        {DISK_IMAGE_TYPE_D64, 18, 0, 140, "\x11\xff\xff\x01TEST DISK\xa0"},
        {DISK_IMAGE_TYPE_D64, 18, 0, 161,
         "\xa0ID\xa0"
         "2A\xa0\xa0\xa0\xa0\x00"s},
        {DISK_IMAGE_TYPE_D64, 18, 1, 0, "\x00\xff\x00"s},
        {DISK_IMAGE_TYPE_D71, 18, 0, 2, "\x41\x80"},
        {DISK_IMAGE_TYPE_D71, 18, 0, 237, "\x15\x12\x13"},
        {DISK_IMAGE_TYPE_D71, 53, 0, 48, "\xff\xff\x1f\xfe\xff\x07"},
        {DISK_IMAGE_TYPE_D81, 40, 0, 0, "\x28\x03\x44\x00TEST"s},
        {DISK_IMAGE_TYPE_D81, 40, 0, 22,
         "ID\xa0"
         "3D\xa0\xa0\x00"s},
        {DISK_IMAGE_TYPE_D81, 40, 1, 0, "\x28\x02\x44\xbbID\xc0\x00"s},
        {DISK_IMAGE_TYPE_D81, 40, 1, 250, "\x24\xf0\xff\xff\xff\xff"},
        {DISK_IMAGE_TYPE_D81, 40, 2, 0, "\x00\xff\x44\xbbID\xc0"s},
        {DISK_IMAGE_TYPE_D80, 39, 0, 0, "\x26\x00\x43\x00\x00\x00TEST"s},
        {DISK_IMAGE_TYPE_D80, 39, 0, 24,
         "ID\xa0"
         "2C\xa0\xa0\xa0\xa0\x00"s},
        {DISK_IMAGE_TYPE_D80, 38, 0, 0, "\x26\x03\x43\x00\x01\x33\x1d\xff\xff\xff\x1f"s},
        {DISK_IMAGE_TYPE_D80, 38, 0, 191, "\x1b\xf6\xff\xff\x1f\x1b\xfc"},
        {DISK_IMAGE_TYPE_D80, 38, 3, 0, "\x27\x01\x43\x00\x33\x4f"s},
        {DISK_IMAGE_TYPE_D82, 38, 3, 0, "\x26\x06\x43\x00\x33\x65"s},
        {DISK_IMAGE_TYPE_D82, 38, 9, 0, "\x27\x01\x43\x00\x97\x9b\x17\xff\xff\x7f\x00"s},
    };
    std::optional<disk_image_type_t> made;
    for (const auto& c : cases) {
        // exchange() returns the type of the row before, so a new disk is made when the type
        // changes, and for the first row because an empty optional equals no type. Keep the rows
        // of one model together, or its disk is made again.
        if (std::exchange(made, c.type) != c.type)
            path = make_disk("disk", {}, c.type);
        EXPECT_EQ(stored(c.track, c.sector, c.offset, int(c.bytes.size())), bytes_of(c.bytes))
            << c.type << ": " << c.track << '/' << c.sector << '+' << c.offset;
    }
}

TEST_F(Vdrive, AFileIsAChainOfBlocksWithAnEntry) {
    insert(make_disk("a.d64"));
    // One byte more than a block holds, so that this data needs a second block with a single byte
    // in it.
    const std::string data = patterned_text(block_size + 1);
    EXPECT_EQ(drive.save("EMPTY", ""), 0);
    EXPECT_EQ(drive.save("FULL", data.substr(0, block_size)), 0);
    EXPECT_EQ(drive.save("0:A NAME OF OVER 16 BYTES,U,W", data, 2), 0);

    // A last block has 0 as its link track, and the second byte is the index of the last byte in
    // use. Index 1 is the link itself, so the file is empty; a full block has 255, and a single
    // data byte gives 2.
    EXPECT_THAT(stored(17, 0, 0, 2), ElementsAre(0, 1));
    EXPECT_THAT(stored(17, 1, 0, 2), ElementsAre(0, 255));
    EXPECT_EQ(stored(17, 2, 0, 256), bytes_of("\x11\x03" + data.substr(0, block_size)));
    EXPECT_THAT(stored(17, 3, 0, 3), ElementsAre(0, 2, u8(data.back())));
    // This is the third 32-byte entry: type 0x83 for a closed USR file, the first block 17/2, the
    // name cut to 16 characters, and at the end the block count, low byte first.
    EXPECT_EQ(stored(18, 1, 64, 32), bytes_of("\0\0\x83\x11\x02"
                                              "A NAME OF OVER 1"s +
                                              std::string(9, 0) + "\2\0"s));
    // Four of the 21 sectors of track 17 are in use, one each for EMPTY and FULL and two for the
    // long name. That leaves 17, and 0xf0 has the lowest four bits clear.
    EXPECT_THAT(stored(18, 0, 4 * 17, 2), ElementsAre(17, 0xf0));

    // Although the file holds no data, a reader still receives one byte.
    EXPECT_EQ(drive.load("EMPTY"), "\xc7");
    EXPECT_EQ(drive.load("FULL"), data.substr(0, block_size));
    // The name is cut to 16 characters for the search as well, and asking for a SEQ file does not
    // keep the USR file from being read.
    EXPECT_EQ(drive.load("A NAME OF OVER 16 BYTES,S,R", 3), data);
}

// LOW fills the 21 sectors of track 17, the first choice, so HIGH must begin on the other side of
// the directory. From there it goes up from 19/0, and from the last sector of track 35 it turns
// back to 16/0 and goes on downwards. Its 400 blocks suffice for this, as tracks 19 to 35 hold
// 307.
TEST_F(Vdrive, FilesGrowAwayFromTheDirectory) {
    insert(make_disk("a.d64",
                     {{"LOW", bytes_t(21 * block_size)}, {"HIGH", bytes_t(400 * block_size)}}));
    EXPECT_THAT(stored(18, 1, 32 + 3, 2), ElementsAre(19, 0));
    EXPECT_THAT(stored(19, 18, 0, 2), ElementsAre(20, 0));
    EXPECT_THAT(stored(35, 16, 0, 2), ElementsAre(16, 0));
    EXPECT_THAT(stored(16, 20, 0, 2), ElementsAre(15, 0));
}

TEST_F(Vdrive, NewFilesReachTheLastFreeBlock) {
    // 196608 bytes are 768 sectors of 256: the usual 683 and five more tracks of 17. The expected
    // capacity is therefore 664 + 85 = 749.
    write_file("40.d64", bytes_t(196608));
    const std::pair<std::string, int> cases[] = {
        {scratch_path("40.d64"), 749},
        {make_blank_disk("a.d71", DISK_IMAGE_TYPE_D71), 1328},
        {make_blank_disk("a.d82", DISK_IMAGE_TYPE_D82), 4133}};
    for (const auto& [image, capacity] : cases) {
        insert(image);
        ASSERT_EQ(drive.run("N:BIG,01"), 0);
        ASSERT_EQ(blocks_free(), capacity);
        // Take everything but a block on the last track.
        vdrive_t& vdrive = *file_system_get_vdrive(8);
        vdrive_bam_clear_all(vdrive);
        // The last track is taken from the drive itself, so the same code reaches the extra tracks
        // of the 40-track image and the second sides of the other two.
        vdrive_bam_free_sector(vdrive, {vdrive.tracks, 5});
        EXPECT_EQ(drive.save("LAST", "X"), 0);
        EXPECT_EQ(stored(vdrive.tracks, 5, 0, 3), bytes_of("\0\2X"s));
    }
}

// Sector 53/0 holds the bitmaps of the second side. Even after B-F has marked it free, B-A must
// answer 65, and a file of 1300 of the 1328 blocks must go round it. Were it handed out, file data
// and BAM would overwrite each other, which the load and the validation at the end would show.
TEST_F(Vdrive, TheSecondBamSectorOfA1571IsNeverHandedOut) {
    insert(make_disk("a.d71", {}, DISK_IMAGE_TYPE_D71));
    ASSERT_EQ(drive.run("B-F 0 53 0"), 0);
    EXPECT_EQ(drive.run("B-A 0 53 0"), 65);
    ASSERT_EQ(drive.run("B-F 0 53 0"), 0);
    const std::string data = patterned_text(1300 * block_size);
    ASSERT_EQ(drive.save("BIG", data), 0);
    EXPECT_EQ(drive.load("BIG"), data);
    EXPECT_EQ(drive.run("V"), 0);
}

TEST_F(Vdrive, TheListingIsABasicProgram) {
    insert(make_disk("a.d64", {{"ONE", {1}},
                               {"SIXTEEN LETTERS!,S", bytes_t(10 * block_size)},
                               {"TWO\xa0,8", bytes_t(100 * block_size)}}));
    // Without bit 7 the type stands for a file that was not closed, which the listing marks with
    // an asterisk. Bit 6, set by 0xc1 in the next entry, is the lock shown as "<".
    patch(18, 1, 2, {0x02});
    patch(18, 1, 32 + 2, {0xc1});
    // The name begins at offset 5 of the entry, so the shifted space is at 8 and this text behind
    // it. The closing quote appears at the shifted space, and the rest follows outside the quotes.
    patch(18, 1, 64 + 9, bytes_of(",8"));
    // Behind the load address, a line consists of two link bytes, the block count as its line
    // number, low byte first, and text up to a zero. In the last line \x29\2 is 2 * 256 + 41 =
    // 553, which is 664 - 1 - 10 - 100.
    EXPECT_EQ(drive.load("$"), "\1\4\1\1\0\0\x12\"TEST DISK       \" ID 2A\0"
                               "\1\1\1\0   \"ONE\"             *PRG  \0"
                               "\1\1\x0a\0  \"SIXTEEN LETTERS!\" SEQ<  \0"
                               "\1\1\x64\0 \"TWO\",8            PRG    \0"
                               "\1\1\x29\2BLOCKS FREE.             \0\0\0"s);

    // A pattern without wildcards has to match the whole name, so ON does not find ONE. TWO does
    // find its file, because the name ends at the shifted space.
    const std::pair<const char*, size_t> patterns[] = {{"$0", 3},    {"$:*,S", 1}, {"$0:O*", 1},
                                                       {"$:?N?", 1}, {"$:ON", 0},  {"$:TWO", 1}};
    for (const auto& [pattern, files] : patterns)
        EXPECT_EQ(drive.list(pattern).size(), files + 2) << pattern;

    // Any other channel gets the sectors themselves.
    const std::string raw = drive.load("$", 2).value_or("");
    // The header sector and the one directory sector arrive without their two link bytes. The disk
    // name at offset 144 is therefore found at 142.
    EXPECT_EQ(raw.size(), 2 * block_size);
    EXPECT_EQ(raw.substr(142, 4), "TEST");
}

TEST_F(Vdrive, RefusalsAreExplainedOnTheCommandChannel) {
    insert(make_disk("a.d64", {{"FILE", {1}}, {"REL", {1}}, {"LOST", {1}}, {"DEL", {1}}}));
    // The entries are made into cases that a normal save cannot give: REL gets the type of a
    // relative file, LOST begins on track 36 of a 35-track disk, and DEL becomes a deleted-type
    // entry, which a load does not find.
    patch(18, 1, 32 + 2, {0x84});
    patch(18, 1, 64 + 3, {36, 2});
    patch(18, 1, 96 + 2, {0x80});
    const bytes_t before = read_file(path);
    const std::tuple<int, const char*, const char*> cases[] = {
        {0, "NONE", "62,FILE NOT FOUND,00,00"},
        {0, "NONE,P,W", "62,"},
        {0, "DEL", "62,"},
        {1, "FILE", "63,FILE EXISTS,00,00"},
        {2, "FILE,S,W", "63,"},
        {2, "REL", "64,"},
        {2, "FILE,", "33,"},
        {2, "LOST", "66,ILLEGAL TRACK OR SECTOR,36,02"},
    };
    // Channel 0 reads even if the name asks for W, channel 1 writes, and on channel 2 the name
    // decides. A different type does not make a name new, so FILE,S,W still meets the existing PRG
    // file.
    for (const auto& [channel, name, status] : cases) {
        EXPECT_EQ(drive.open(channel, name), serial_refused) << name;
        EXPECT_THAT(drive.status(), StartsWith(status)) << name;
    }
    EXPECT_EQ(drive.write(5, "X"), serial_refused);
    EXPECT_EQ(drive.code(), 61);
    EXPECT_EQ(drive.save("FILE,S,A", "X", 2), 61);
    drive.open(0, "$");
    EXPECT_EQ(drive.write(0, "X"), serial_refused);
    EXPECT_EQ(drive.code(), 60);
    // The copy was taken after the patches, so this shows that none of the refused requests wrote
    // to the image.
    EXPECT_EQ(read_file(path), before);
}

TEST_F(Vdrive, AnEmptyDriveIsNotReady) {
    resources_set_value("FileSystemDevice8", 0);
    // The first status read gives the power-on message; later reads give the result of the last
    // operation.
    EXPECT_EQ(drive.status(), "73,VIRTUAL DRIVE EMULATION V2.2,00,00");
    EXPECT_FALSE(drive.load("$"));
    EXPECT_EQ(drive.status(), "74,DRIVE NOT READY,18,00");
    // A buffer channel needs no disk. It has to be open here so that U1 and U2 fail for want of a
    // disk and not for want of a channel.
    EXPECT_EQ(drive.open(2, "#"), serial_ok);
    for (const char* line : {"U1 2 0 18 0", "U2 2 0 18 0", "B-A 0 1 0", "B-F 0 1 0", "C:A=B",
                             "R:A=B", "S:A", "N:A", "V"})
        EXPECT_EQ(drive.run(line), 74) << line;
}

TEST_F(Vdrive, AWriteThatIsLostIsReported) {
    // Unit 10 has no surface on which to write a G64.
    drive.unit = 10;
    const std::pair<disk_image_type_t, int> cases[] = {{DISK_IMAGE_TYPE_G64, 74},
                                                       {DISK_IMAGE_TYPE_D64, 26}};
    for (const auto& [type, code] : cases) {
        insert(make_disk(std::to_string(type), {{"OLD", {1}}}, type));
        // The flag is set after OLD has been stored and only for the D64, which makes its writes
        // fail with 26 while reading still works.
        file_system_get_vdrive(10)->image->read_only = code == 26;
        const bytes_t before = read_file(path);
        EXPECT_EQ(drive.save("SHORT", "X"), code);
        // 600 bytes need three blocks, so here a block has to be written before the data ends,
        // whereas the single byte before waits for the close.
        EXPECT_EQ(drive.save("LONG", patterned_text(600)), code);
        EXPECT_EQ(drive.save("@0:OLD", "X"), code);
        // The drive may refuse the open or accept it. If it accepts, the error has to appear at
        // the latest when closing the command channel closes the file.
        if (drive.open(2, "LEFT OPEN,S,W") == serial_ok)
            drive.close(15);
        EXPECT_EQ(drive.code(), code);
        drive.open(2, "#");
        for (const char* line : {"U2 2 0 1 0", "S:OLD", "R:NEW=OLD", "C:NEW=OLD", "V", "N:NEW,01"})
            EXPECT_EQ(drive.run(line), code) << line;
        EXPECT_EQ(read_file(path), before);
        // Blocks reserved for the failed files must be given back in memory too: 664 less the one
        // of OLD.
        EXPECT_EQ(blocks_free(), 663);
        EXPECT_EQ(drive.load("OLD"), "\1");
    }
}

TEST_F(Vdrive, FullDiskKeepsAcceptedBytes) {
    // The two files take 662 of the 664 blocks, which leaves exactly the two that the data fills.
    insert(make_disk("a.d64", {{"BIG", bytes_t(661 * block_size)}, {"SMALL", {1}}}));
    const std::string data = patterned_text(2 * block_size);
    drive.open(2, "DATA,S,W");
    EXPECT_EQ(drive.write(2, data), serial_ok);
    EXPECT_EQ(drive.write(2, "X"), serial_refused);
    EXPECT_EQ(drive.code(), 72);
    EXPECT_EQ(drive.save("NO ROOM", "X"), 72);

    ASSERT_EQ(drive.run("S:SMALL"), 1);
    // Scratching SMALL has freed a block, yet the channel goes on refusing. If it took Y now, the
    // file would continue behind the lost X with a gap that no reader could notice.
    EXPECT_EQ(drive.write(2, "Y"), serial_refused);
    EXPECT_EQ(drive.code(), 72);
    drive.close(2);
    EXPECT_EQ(drive.load("DATA"), data);
    // BIG and DATA remain, with the title and the last line. NO ROOM has left no entry.
    EXPECT_EQ(drive.list().size(), 2 + 2);
}

TEST_F(Vdrive, BrokenFileChainsEndTheFile) {
    const std::string data = patterned_text(3 * block_size);
    // The second block of BAD gets a link back to its first block, to a sector behind the last of
    // track 17 (0 to 20), or to a track that the disk lacks. For the loop, validation answers 65
    // because it meets a block that it has already marked.
    const std::tuple<bytes_t, const char*, const char*> cases[] = {
        {{17, 0}, "66,ILLEGAL TRACK OR SECTOR,17,00", "65,NO BLOCK,17,00"},
        {{17, 21}, "66,ILLEGAL TRACK OR SECTOR,17,21", "66,ILLEGAL TRACK OR SECTOR,17,21"},
        {{38, 0}, "66,ILLEGAL TRACK OR SECTOR,38,00", "66,ILLEGAL TRACK OR SECTOR,38,00"},
    };
    for (const auto& [link, reading, validating] : cases) {
        insert(
            make_disk(std::to_string(link[0] + link[1]), {{"BAD", bytes_of(data)}, {"OPEN", {1}}}));
        patch(17, 1, 0, link);
        patch(18, 1, 32 + 2, {0x02});
        const bytes_t before = read_file(path);
        // Every byte that can be read arrives whole, and every read behind them times out, the
        // first one with the end of the file.
        ASSERT_EQ(drive.open(2, "BAD"), serial_ok);
        // The talk command and the secondary address for channel 2 are sent by hand, since the
        // status of each single byte matters here; 0x5f ends the talk.
        serial_attention(u8(0x40 | drive.unit));
        serial_attention(0x62);
        std::vector<int> statuses(2 * block_size + 3);
        for (int& status : statuses) {
            uint8_t byte = 0;
            status = serial_receive_byte(byte);
        }
        serial_attention(0x5f);
        drive.close(2);
        std::vector<int> expected(2 * block_size, serial_ok);
        expected.insert(expected.end(), {serial_read_timeout | serial_eof, serial_read_timeout,
                                         serial_read_timeout});
        EXPECT_EQ(statuses, expected);

        EXPECT_EQ(drive.load("BAD"), data.substr(0, 2 * block_size));
        EXPECT_EQ(drive.status(), reading);
        EXPECT_EQ(drive.command("V"), validating);
        EXPECT_EQ(read_file(path), before);
        // A validation that fails must leave the old BAM in force: 664 less three blocks for BAD
        // and one for OPEN. OPEN, which a successful run would have removed, stays as well.
        EXPECT_EQ(blocks_free(), 660);

        // These 112 bytes run from the disk name to the end of the header. An entry for track 38
        // would lie at 4 * 38 = 152, inside the name, so following the bad link while scratching
        // would damage it.
        const bytes_t header_end = stored(18, 0, 144, 112);
        EXPECT_EQ(drive.command("C:COPY=BAD"), reading);
        EXPECT_EQ(drive.command("S:BAD"), "01,FILES SCRATCHED,01,00");
        EXPECT_EQ(blocks_free(), 660);
        EXPECT_EQ(stored(18, 0, 144, 112), header_end);
    }
}

TEST_F(Vdrive, ABrokenDirectoryEndsEarlyAndCanGrow) {
    std::vector<disk_file_t> files;
    // The s suffix matters: a loop over a plain literal would also visit its terminating zero and
    // make a ninth file.
    for (const char name : "12345678"s)
        files.push_back({{name}, {1}});
    // Eight entries fill the sector. Its link then leads to itself, to the header or to a track
    // that does not exist, and in each case the listing must end after these eight, while the
    // ninth file replaces the link with 18/2.
    for (const bytes_t& link : {bytes_t{18, 1}, bytes_t{18, 0}, bytes_t{99, 0}}) {
        insert(make_disk(std::to_string(link[0] + link[1]), files));
        patch(18, 1, 0, link);
        EXPECT_EQ(drive.list().size(), 8 + 2);
        // The sector that the directory is in must not be taken for a new one.
        ASSERT_EQ(drive.run("B-F 0 18 1"), 0);
        EXPECT_EQ(drive.save("9", "X"), 0);
        EXPECT_THAT(stored(18, 1, 0, 2), ElementsAre(18, 2));
        EXPECT_EQ(drive.list().size(), 9 + 2);
    }
}

TEST_F(Vdrive, UnformattedAndTruncatedImagesGiveErrors) {
    for (const auto type : {DISK_IMAGE_TYPE_D64, DISK_IMAGE_TYPE_D81, DISK_IMAGE_TYPE_D82}) {
        insert(make_blank_disk(std::to_string(type), type));
        const bytes_t before = read_file(path);
        // A blank image has no BAM that offers a block, so the disk counts as full.
        EXPECT_EQ(drive.save("FILE", "X"), 72);
        EXPECT_EQ(read_file(path), before);
    }

    // This one ends right behind its BAM.
    bytes_t file = read_file(make_disk("a.q7n", {}, DISK_IMAGE_TYPE_Q7N));
    // Behind the 64 bytes of the image header come the 17 * 21 = 357 sectors before track 18 and
    // the BAM in 18/0. The directory at 18/1 is the first sector to be cut off.
    file.resize(64 + 358 * 256);
    drive.unit = 10;
    insert(write_file("a.q7n", file));
    EXPECT_EQ(drive.save("FILE", "X"), 74);
    EXPECT_EQ(drive.command("V"), "66,ILLEGAL TRACK OR SECTOR,18,01");
}

TEST_F(Vdrive, TracksThatAn8050BamMisplacesHaveNoBlocks) {
    insert(make_disk("a.d80", {}, DISK_IMAGE_TYPE_D80));
    // The first sector now claims every track, but holds only 50; 37 of those have 29 sectors.
    patch(38, 0, 5, {255});
    // The 50 entries of 5 bytes fill the sector from offset 6 to its end at 256. Track 38 has 27
    // free sectors because two hold the BAM, track 39 is not counted, and tracks 40 to 50 have 27
    // each: 1397 in all. The 1500 blocks below exceed this, though an intact disk would hold them.
    EXPECT_EQ(blocks_free(), 37 * 29 + 27 + 11 * 27);
    const bytes_t before = stored(38, 3, 0, 256);
    EXPECT_EQ(drive.save("BIG", patterned_text(1500 * block_size)), 72);
    EXPECT_EQ(stored(38, 3, 0, 256), before);
}

TEST_F(Vdrive, RereadingTheBamKeepsTheBlocksOfOpenFiles) {
    insert(make_disk("a.d64"));
    const std::string data = patterned_text(3 * block_size);
    drive.open(2, "OPEN,S,W");
    drive.write(2, data);
    // The file's blocks are reserved while it is still open, so reading the BAM from the image
    // must not lose them. Otherwise OTHER could be given one of them.
    ASSERT_TRUE(vdrive_bam_reread_bam(8));
    drive.save("OTHER", "X");
    drive.close(2);
    EXPECT_EQ(drive.load("OPEN"), data);
}

TEST_F(Vdrive, BlocksThatAnotherWriterHasTakenStayTaken) {
    insert(make_disk("a.d64", {{"OLD", {1}}}));
    const bus_unit_t other{10};
    // Two units now write to one image file, each with its own view of the BAM. The saves
    // alternate so that each unit has to notice blocks the other has taken or freed since, even
    // while C is open.
    ASSERT_TRUE(file_system_attach_disk(other.unit, path));
    const std::string data = patterned_text(2 * block_size);

    ASSERT_EQ(other.save("A", "1"), 0);
    ASSERT_EQ(drive.save("B", data), 0);
    ASSERT_EQ(other.run("S:OLD"), 1);
    drive.open(2, "C,S,W");
    ASSERT_EQ(other.save("D", "4"), 0);
    drive.write(2, "3");
    drive.close(2);

    EXPECT_EQ(drive.load("A"), "1");
    EXPECT_EQ(drive.load("B"), data);
    EXPECT_EQ(drive.load("C"), "3");
    EXPECT_EQ(drive.load("D"), "4");
    // One block each for A, C and D and two for B; the block of OLD is free again.
    EXPECT_EQ(blocks_free(), 664 - 5);

    // The drive's own write to the header is no reason to forget what B-A has marked.
    drive.open(2, "#");
    // B-A marks 1/0, then the header is read into the buffer, changed at the first letter of the
    // disk name and written back. The sixth block missing below is that mark.
    for (const char* line : {"B-A 0 1 0", "U1 2 0 18 0", "B-P 2 144"})
        ASSERT_EQ(drive.run(line), 0) << line;
    drive.write(2, "X");
    ASSERT_EQ(drive.run("U2 2 0 18 0"), 0);
    EXPECT_EQ(blocks_free(), 664 - 6);
}

TEST_F(Vdrive, TheTrueDriveSeesAndSetsTheDiskId) {
    insert(make_disk("a.d80", {}, DISK_IMAGE_TYPE_D80));
    EXPECT_TRUE(vdrive_bam_set_disk_id(8, {'X', 'Y'}));
    EXPECT_EQ(vdrive_bam_get_disk_id(8), (disk_id_t{'X', 'Y'}));
    // Setting the ID does not change the image, so rereading brings back the ID from formatting.
    vdrive_bam_reread_bam(8);
    EXPECT_EQ(vdrive_bam_get_disk_id(8), (disk_id_t{'I', 'D'}));
    EXPECT_FALSE(vdrive_bam_get_disk_id(12));
    EXPECT_FALSE(vdrive_bam_reread_bam(9));
}

TEST(VdriveDir, HostWildcardsTryEveryLength) {
    for (const char* pattern : {"*", "*B?", "A*\\*", "AB?B**"})
        EXPECT_TRUE(vdrive_dir_match_wildcards("ABAB*", pattern)) << pattern;
    for (const char* pattern : {"", "*B", "A\\*", "ABAB\\?", "ABAB??"})
        EXPECT_FALSE(vdrive_dir_match_wildcards("ABAB*", pattern)) << pattern;
}

} // namespace
