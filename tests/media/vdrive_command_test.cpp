/*
 * Sends command lines to an emulated disk drive over channel 15 and checks the status it reports,
 * the files it serves and the bytes in the image. Every test starts from the same small disk, and
 * many change its directory or block map with patch, run a command, and look at the result with
 * stored. In most places run compares just the status number, while command and status give the
 * full text. Reading a status consumes it, so the order of reads and commands matters.
 */
#include "disk_unit.h"
#include "services/resources.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using namespace std::string_literals;

// Each file fills one block, on track 17 in sectors 0, 1 and 2. Their directory entries start at
// bytes 0, 32 and 64 of track 18, sector 1, and the offsets in the tests rely on this order.
class VdriveCommand : public disk_unit_test_t {
protected:
    void SetUp() override {
        disk_unit_test_t::SetUp();
        insert(make_disk(
            "a.d64",
            {{"ALPHA", bytes_of("AAA")}, {"BETA,S", bytes_of("BB")}, {"ALSO", bytes_of("C")}}));
    }
};

TEST_F(VdriveCommand, LinesThatChangeNothingHaveTheirCodes) {
    const std::pair<std::string, int> cases[] = {
        {"I\r", 0},
        {"I0", 0},
        {"P", 0},
        {"U0", 0},
        {"UI+", 0},
        {"UI", 73},
        {"UJ", 73},
        {"U:", 73},
        {"U", 74},
        {"U3", 74},
        {"M-R\0\3"s, 3},
        {"M", 31},
        {"X", 31},
        {"\r", 31},
        {"B", 31},
        {"B-", 31},
        {"B-E 2 0 1 0", 31},
        {"N", 30},
        {"S", 34},
        {"S:A,", 34},
        {"S:NONE", 62},
        {"C", 30},
        {"C:NEW", 30},
        {"C:BETA=ALSO", 63},
        {"R:NEW", 30},
        {"R:=BETA", 30},
        {"R:NEW=", 30},
        {"R:NEW,=BETA", 30},
        {"R:ALSO=BETA", 63},
        {"R:NEW=NONE", 62},
        {"R:NEW=BETA,P", 62},
        {"U1 2 0 18 0", 70},
        {"B-P 16 0", 70},
        {"B-P -1 0", 70},
        {"U1", 30},
        {"U2:2 0 1 0 X", 30},
        {"B-R 2 0 1 0 5", 30},
        {"B-A 0 36 0", 66},
        {"B-F 0 18 19", 66},
        {"B-F 0 1 -1", 66},
        {"B-A 0 4294967297 0", 66},
        {std::string(128, 'I'), 0},
        {std::string(129, 'I'), 32},
        {std::string(300, 'I'), 32},
    };
    // Many of these lines come close to a valid command. BETA is sequential, so BETA,P finds
    // nothing. Track 18 ends at sector 18, and 4294967297 is 2^32 + 1, which would pass for track
    // 1 if cut to 32 bits. A line may have 128 characters, but not 129.
    const bytes_t before = read_file(path);
    for (const auto& [line, code] : cases)
        EXPECT_EQ(drive.run(line), code) << line;
    EXPECT_EQ(read_file(path), before);
    EXPECT_THAT(log_text(), HasSubstr("Wrong command `X'."));
}

TEST_F(VdriveCommand, TheFirstErrorStaysUntilItIsRead) {
    const bus_unit_t other{9};
    ASSERT_TRUE(file_system_attach_disk(9, make_disk("b.d64")));
    drive.write(15, "S:NONE");
    EXPECT_EQ(drive.read(15, 2), "62");
    // A second failure does not replace the error, even one already read in part, and reading then
    // starts over at its first digit.
    drive.write(15, "X");
    // Neither that error nor its own power-on message holds up the other drive.
    EXPECT_EQ(other.command("N"), "30,SYNTAX ERROR,00,00");
    EXPECT_EQ(drive.status(), "62,FILE NOT FOUND,00,00");
    EXPECT_EQ(drive.status(), "00,OK,00,00");

    drive.write(15, "X");
    EXPECT_EQ(drive.read(15, 1), "3");
    EXPECT_EQ(drive.command("I"), "00,OK,00,00");
    // A command may also come as the name of the channel.
    drive.open(15, "S:AL*");
    EXPECT_EQ(drive.status(), "01,FILES SCRATCHED,02,00");
}

TEST_F(VdriveCommand, ANewStatusIsReadFromItsFirstDigitOnEitherDevice) {
    resources_set_value("FSDevice9Dir", scratch_dir());
    // One device is a disk image and the other a host directory. Reading one digit first leaves
    // the old status half read, which must not shift the new one.
    for (const bus_unit_t device : {drive, bus_unit_t{9}}) {
        device.status();
        EXPECT_EQ(device.read(15, 1), "0");
        EXPECT_FALSE(device.load("NONE"));
        EXPECT_EQ(device.status(), "62,FILE NOT FOUND,00,00") << device.unit;
    }
}

TEST_F(VdriveCommand, BlocksAreReadAndWrittenThroughABuffer) {
    drive.open(5, "#");
    EXPECT_EQ(drive.run("U1 5  0  17  0 \r"), 0);
    // ALPHA's only block: link track 0 marks the last block, and 4 is the index of its last used
    // byte, so the data are bytes 2 to 4.
    EXPECT_EQ(drive.read(5, 3), "\0\4A"s);
    EXPECT_EQ(drive.run("B-R:5,0,18,0"), 0);
    EXPECT_EQ(drive.read(5, 2), "\x12\1");
    // The disk name starts at byte 144 of track 18, sector 0. After its four letters 256 - 148
    // bytes are left.
    EXPECT_EQ(drive.run("B-P 5 144"), 0);
    EXPECT_EQ(drive.read(5, 4), "TEST");
    EXPECT_EQ(drive.read(5).size(), 256 - 148);

    EXPECT_EQ(drive.run("B-P 5 -1"), 30);
    // A huge position is accepted but lies past the buffer, so the write that follows is refused
    // rather than wrapped round.
    EXPECT_EQ(drive.run("B-P 5 99999999999"), 0);
    EXPECT_EQ(drive.write(5, "X"), serial_refused);
    EXPECT_EQ(drive.run("BUFFER-POINTER:5,254"), 0);
    EXPECT_EQ(drive.write(5, "YZ"), serial_ok);
    EXPECT_EQ(drive.run("UB:5 0 1 7"), 0);
    EXPECT_EQ(stored(1, 7, 253, 3), bytes_of("\0YZ"s));
    // The image must not grow for a track it lacks: it stays at 683 blocks of 256 bytes.
    EXPECT_EQ(drive.run("U2 5 0 36 0"), 74);
    EXPECT_EQ(read_file(path).size(), 174848);
}

TEST_F(VdriveCommand, BlocksAreTakenAndFreed) {
    EXPECT_EQ(drive.run("B-A 0 1 0"), 0);
    EXPECT_EQ(drive.command("B-A 0 1 0"), "65,NO BLOCK,01,01");
    // Sectors 0 to 2 hold the three files, so 3 is the next free one.
    EXPECT_EQ(drive.command("B-A 0 17 1"), "65,NO BLOCK,17,03");
    EXPECT_EQ(drive.command("B-A 0 18 0"), "65,NO BLOCK,00,00");
    EXPECT_EQ(blocks_free(), 660);
    EXPECT_EQ(drive.run("B-F 0 1 0"), 0);
    // Freeing a free block succeeds but must not count it twice: 664 less three files is 661.
    EXPECT_EQ(drive.run("B-F 0 1 0"), 0);
    EXPECT_EQ(blocks_free(), 661);
}

TEST_F(VdriveCommand, CopyJoinsFiles) {
    EXPECT_EQ(drive.run("C0:ALL,U=0:ALPHA,BETA,0:ALSO"), 0);
    EXPECT_EQ(drive.load("ALL"), "AAABBC");
    EXPECT_THAT(drive.list("$:ALL")[1], HasSubstr("USR"));
    // The join stops at the missing file, and what was copied before it stays on the disk.
    EXPECT_EQ(drive.run("C:PART=BETA,NONE,ALSO"), 62);
    EXPECT_EQ(drive.load("PART"), "BB");
}

TEST_F(VdriveCommand, RenameChangesOnlyNameAndType) {
    // In the type byte 0x80 means closed and 0x40 locked. The new type P turns 0xc1 into 0xc2 and
    // keeps both flags, and the name is cut to its 16 bytes.
    patch(18, 1, 32 + 2, {0xc1});
    bytes_t expected = stored(18, 1, 0, 256);
    expected[32 + 2] = 0xc2;
    std::fill_n(expected.begin() + 32 + 5, 16, 'N');
    EXPECT_EQ(drive.run("R0:" + std::string(80, 'N') + ",P=0:BETA"), 0);
    EXPECT_EQ(stored(18, 1, 0, 256), expected);
}

TEST_F(VdriveCommand, ScratchTakesExactlyTheUnlockedMatches) {
    // As a pattern, the second file's name would match the first.
    patch(18, 1, 32 + 2, {0x82, 17, 1, '*', 'X'});
    patch(18, 1, 64 + 2, {0xc2});
    EXPECT_EQ(drive.command("S:?X*"), "01,FILES SCRATCHED,01,00");
    EXPECT_EQ(drive.load("ALPHA"), "AAA");
    EXPECT_EQ(drive.command("S0:*"), "01,FILES SCRATCHED,01,00");
    EXPECT_EQ(drive.run("S:ALSO"), 62);
    EXPECT_EQ(drive.load("*"), "C");
    // Track 17 has 20 of 21 sectors free, and in 0xfb only bit 2 is clear, the sector of the
    // locked ALSO.
    EXPECT_THAT(stored(18, 0, 4 * 17, 2), ElementsAre(20, 0xfb));
}

TEST_F(VdriveCommand, ValidateRebuildsTheBamAndDropsUnclosedFiles) {
    // Without 0x80 BETA counts as unclosed. ALSO gets a side sector at track 3, sector 4, and the
    // map of track 1 is wiped.
    patch(18, 1, 32 + 2, {0x01});
    patch(18, 1, 64 + 21, {3, 4});
    patch(18, 0, 4, {0, 0, 0, 0});
    EXPECT_EQ(drive.run("V"), 0);
    EXPECT_THAT(stored(18, 1, 32 + 2, 1), ElementsAre(0));
    // 0xfa has bits 0 and 2 clear, for ALPHA and ALSO, so BETA's sector is free again. On track 3,
    // 0xef has bit 4 clear for the side sector.
    EXPECT_THAT(stored(18, 0, 4 * 17, 2), ElementsAre(19, 0xfa));
    EXPECT_THAT(stored(18, 0, 4, 10), ElementsAre(21, 255, 255, 31, 21, 255, 255, 31, 20, 0xef));
    // The side sector goes with its file.
    EXPECT_EQ(drive.run("S:ALSO"), 1);
    EXPECT_EQ(blocks_free(), 663);
}

TEST_F(VdriveCommand, OpenFilesAreCompletedBeforeTheDriveStartsOver) {
    // The empty line stands for closing channel 15. V drops unclosed files, so it would lose the
    // text if it did not complete the file first.
    for (const std::string line : {"I", "V", "UJ", ""}) {
        drive.open(3, "LOG" + line + ",S,W");
        drive.write(3, "TEXT");
        if (line.empty())
            drive.close(15);
        else
            drive.command(line);
        EXPECT_EQ(read_disk_file(path, "LOG" + line), bytes_of("TEXT")) << line;
    }
    // Formatting is the exception: nothing of the open file may reach the new disk. Name and ID
    // are cut to 16 and 2 characters.
    drive.open(3, "GONE,S,W");
    drive.write(3, patterned_text(300));
    EXPECT_EQ(drive.run("N0:A DISK NAME THAT IS TOO LONG,XYZ"), 0);
    EXPECT_THAT(drive.list(),
                ElementsAre("0 \x12\"A DISK NAME THAT\" XY 2A", HasSubstr("664 BLOCKS FREE.")));
}

} // namespace
