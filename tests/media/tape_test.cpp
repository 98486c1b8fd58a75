/*
 * Tests tape images through the emulated C64: archives by way of the Kernal routines that find a
 * header and receive a block, pulse images by way of the deck and the lines that the CPU sees. The
 * archive tests enter the ROM with find_header and receive_block, then look at memory, the status
 * byte and the carry. The deck tests drive motor and write line through address 1, press keys with
 * datasette_control, time pulses with listen and make them with record. All share one global
 * machine, so each test boots it before using the tape.
 */
#include "media/tape/tape.h"

#include <gmock/gmock.h>

#include "c64/machine.h"
#include "host/platform.h"
#include "machine/kbd_buf.h"
#include "media/image_contents.h"
#include "media/tape/datasette.h"
#include "services/bytes.h"
#include "services/util.h"
#include "support/tape_images.h"
#include "support/test_machine.h"

using testing::DoubleNear;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pointwise;

namespace {

// T64 archives

constexpr uint16_t header_buffer = 0x033C;
constexpr uint16_t status = 0x90;

// The header lands where $B2/$B3 point, which is header_buffer unless a test moves it. Byte 0 is
// the type, with 5 for the end of the tape, and the name starts at byte 5.
void find_header() {
    test_machine_call("jmp $f72f");
}

// The end is the address after the last byte, so 0x4000 and 0x4003 ask for three bytes. Command
// 0x0E reads a block.
void receive_block(uint16_t start, uint16_t end, uint8_t command = 0x0E) {
    put_le16(mem_ram, 0xC1, start);
    put_le16(mem_ram, 0xAE, end);
    test_machine_call(util_format("ldx #%d\n jmp $f8a1", command));
}

std::string header_name() {
    return std::string(util_as_text(test_machine_peek(header_buffer + 5, 3)));
}

// The deck

// The processor port's data, with the write line low.
constexpr uint8_t motor_on = 0x17;
// Bit 5 stops the motor when set. Bit 3 is the write line, so the 0x1F stored in the tests below
// is motor_on with that line high.
constexpr uint8_t motor_off = 0x37;

// Bad lines take cycles from the CPU, which would stretch the gaps that record makes. The tape is
// in after this, but no key is pressed yet.
void boot_with_tap(uint8_t version, const bytes_t& pulses) {
    test_machine_boot({"-1", write_file("a.tap", tap_image(version, pulses))});
    mem_store(0xD011, 0); // No bad lines.
    test_machine_run_frames(2);
}

// The sense line is active low. It stays high while the tape is wound, so this does not tell
// whether the tape moves.
bool key_is_down() {
    return (mem_read(1) & 0x10) == 0;
}

// The cycles before each pulse that CIA1 sees, until none has come for a while. The idle CPU looks
// every third cycle.
std::vector<double> listen() {
    std::vector<double> gaps;
    // Reading the register clears it, so a pulse from before the call is not taken for a new one.
    mem_read(0xDC0D);
    // The limit must stay above the longest gap listened for, the 20000 cycles of a version 0
    // pause. The first gap counts from the call, later ones from the previous pulse.
    for (clk_t last = maincpu_clk; maincpu_clk - last < 30000; maincpu_run(1)) {
        if (mem_read(0xDC0D) & 0x10)
            gaps.push_back(maincpu_clk - std::exchange(last, maincpu_clk));
    }
    return gaps;
}

// Polling can notice either end of a gap late, hence the slack. Pointwise also demands the same
// number of gaps.
auto gaps_are(const std::vector<double>& gaps) {
    return Pointwise(DoubleNear(6), gaps);
}

// Rising edges on the write line, which lie the given even numbers of cycles apart.
void record(const std::vector<int>& gaps) {
    std::string source = "lda #$1f\n ldx #$17\n sta $01\n";
    // The two stores take three cycles each and a NOP takes two, so a gap of 100 needs (100 - 6) /
    // 2 = 47 NOPs, and 6 is the smallest gap possible.
    for (const int gap : gaps)
        source += util_format("stx $01\n ds %d,$ea\n sta $01\n", (gap - 6) / 2);
    // The line is left low, so that a later store of 0x1F is a rising edge again.
    test_machine_call(source + "stx $01\n rts");
}

} // namespace

TEST(T64, HeadersComeInTurnAndStartOverAtTheEnd) {
    test_machine_boot();
    find_header();
    EXPECT_EQ(mem_ram[header_buffer], 5);

    // The empty entry in the middle must be passed over.
    const bytes_t image = t64_image({{"ONE", {0x00, 0x20, 1, 2, 3}}, {}, {"TWO", {0x00, 0x30, 4}}});
    ASSERT_TRUE(tape_attach_image(write_file("a.t64", image)));
    EXPECT_TRUE(key_is_down());
    for (const char* name : {"ONE", "TWO", "ONE"}) {
        find_header();
        EXPECT_EQ(header_name(), name);
    }
    EXPECT_THAT(test_machine_peek(header_buffer, 5), ElementsAre(1, 0x00, 0x20, 0x03, 0x20));
    EXPECT_FALSE(maincpu_regs.flag(flag_carry));

    // The block goes where the zero page says, not to the 0x2000 in the header.
    receive_block(0x4000, 0x4003);
    EXPECT_THAT(test_machine_peek(0x4000, 3), ElementsAre(1, 2, 3));
    EXPECT_EQ(mem_ram[status], 0x40);
    EXPECT_FALSE(maincpu_regs.flag(flag_carry));

    // STOP is waiting, and the header lands across the top of memory.
    test_machine_poke(0x0277, bytes_t{'A', 3});
    mem_ram[0xC6] = 2;
    // The name starts at 0xFFFD + 5 = 0x10002, which wraps to address 2. TWO is the entry after
    // ONE, hence the T.
    put_le16(mem_ram, 0xB2, 0xFFFD);
    find_header();
    EXPECT_TRUE(maincpu_regs.flag(flag_carry));
    EXPECT_EQ(mem_ram[2], 'T');
}

TEST(T64, ShortBlocksAndSavesAreReportedAsFailures) {
    bytes_t image = t64_image({{"CUT", {0x00, 0x20, 1, 2, 3, 4}}});
    image.pop_back();
    test_machine_boot({"-1", write_file("a.t64", image)});
    // Three data bytes are left, so a request for four falls short. An end of 0x0000 stands for
    // the top of memory and works, while 0x0001 lies beyond it and fails, though the first two
    // bytes still arrive.
    const struct {
        uint16_t start, end;
        uint8_t status;
    } cases[] = {{0x2000, 0x2004, 0x10}, {0xFFFE, 0x0000, 0x40}, {0xFFFE, 0x0001, 0x10}};
    for (const auto& c : cases) {
        find_header();
        receive_block(c.start, c.end);
        EXPECT_EQ(mem_ram[status], c.status) << c.end;
        EXPECT_THAT(test_machine_peek(c.start, 2), ElementsAre(1, 2));
    }
    EXPECT_THAT(log_text(), HasSubstr("Unexpected end of tape: file may be truncated."));

    receive_block(0x2000, 0x2004, 0x08);
    EXPECT_TRUE(maincpu_regs.flag(flag_carry));
    EXPECT_THAT(log_text(), HasSubstr("Kernal command 8 not supported."));
}

TEST(T64, IsListedAndADamagedImageLeavesTheOldTapeIn) {
    bytes_t program(2 + 2047);
    put_le16(program, 0, 0x0801);
    const bytes_t good = t64_image({{}, {"GAME", program}});
    test_machine_boot({"-1", write_file("good.t64", good)});
    EXPECT_EQ(image_contents_to_string(image_contents_read_tape(scratch_path("good.t64")).value()),
              "0 \"test tape       \" \n8     \"game            \"  prg \n");

    // The two entries end at 64 + 2 * 32 = 128, so 127 bytes cut the second one short. Offset 36
    // counts the used entries, here 3 where there is room for 2.
    bytes_t wrong_magic = good;
    wrong_magic[5] = 'T';
    bytes_t overfull = good;
    overfull[36] = 3;
    for (const bytes_t& bad : {wrong_magic, overfull, bytes_t(good.begin(), good.begin() + 127),
                               tap_image(1, {0x30, 0x30})})
        EXPECT_FALSE(tape_attach_image(write_file("bad", bad)));
    EXPECT_EQ(tape_get_file_name(), scratch_path("good.t64"));
}

TEST(Datasette, PlaysWhileBothKeyAndMotorSaySo) {
    // One unit is eight cycles: 0x30 gives 384 and 0xFF gives 2040. A zero takes the next three
    // bytes as a cycle count, low byte first, here 0x001000 = 4096. The 10000 before them is the
    // motor's spin-up.
    boot_with_tap(2, {0x30, 0x00, 0x00, 0x10, 0x00, 0xFF});
    EXPECT_EQ(mem_read(0xF72F), 0x20) << "the traps make way";
    datasette_control(DATASETTE_CONTROL_START);
    EXPECT_TRUE(key_is_down());
    EXPECT_THAT(listen(), gaps_are({}));
    mem_store(1, motor_on);
    EXPECT_THAT(listen(), gaps_are({10000, 384, 4096, 2040}));
    EXPECT_TRUE(key_is_down());

    datasette_control(DATASETTE_CONTROL_START);
    ASSERT_TRUE(tape_detach_image());
    EXPECT_FALSE(key_is_down());
    EXPECT_THAT(listen(), gaps_are({}));
    EXPECT_EQ(mem_read(0xF72F), 0x00);
}

TEST(Datasette, WindsTwentyBytesAtATimeAndPlaysOnFromThere) {
    // The last two bytes differ from the rest, so the gaps of 512 and 640 prove that winding
    // passed exactly 60 bytes, three steps of twenty.
    bytes_t pulses(62, 0x30);
    pulses[60] = 0x40;
    pulses[61] = 0x50;
    boot_with_tap(0, pulses);
    mem_store(1, motor_on);
    datasette_control(DATASETTE_CONTROL_FORWARD);
    EXPECT_FALSE(key_is_down());
    test_machine_run(25000);
    datasette_control(DATASETTE_CONTROL_START);
    EXPECT_THAT(listen(),
                ElementsAre(DoubleNear(6000, 15), DoubleNear(512, 3), DoubleNear(640, 3)));

    datasette_control(DATASETTE_CONTROL_REWIND);
    test_machine_run(50000);
    datasette_control(DATASETTE_CONTROL_START);
    // All 62 pulses and the one that ends the spin-up: the tape is back at its start.
    EXPECT_EQ(listen().size(), 63u);
}

TEST(Datasette, KeepsItsPaceThroughASnapshotAndRewindsAtAReset) {
    boot_with_tap(0, {0x00, 0x30, 0x40});
    mem_store(1, motor_on);
    datasette_control(DATASETTE_CONTROL_START);
    test_machine_run(15000);
    ASSERT_TRUE(machine_write_snapshot(scratch_path("playing")));
    test_machine_run(9000);
    ASSERT_TRUE(machine_read_snapshot(scratch_path("playing")));
    // Loading takes the machine back but not the tape. The pause ends at 10000 + 20000 cycles, and
    // 15000 + 9000 have been played, so 6000 remain.
    EXPECT_THAT(listen(), gaps_are({6000, 384, 512}));

    interrupt_trigger_reset(maincpu_int_status);
    test_machine_run_frames(3);
    EXPECT_FALSE(key_is_down());
    datasette_control(DATASETTE_CONTROL_START);
    mem_store(1, motor_on);
    EXPECT_EQ(listen().size(), 4u);
}

TEST(Datasette, SpinsUpInTheUsualTimeWhenALaterSnapshotStartsTheMotor) {
    boot_with_tap(0, {0x30, 0x40, 0x50});
    ASSERT_TRUE(machine_write_snapshot(scratch_path("early")));
    test_machine_run(100000);
    mem_store(1, motor_on);
    ASSERT_TRUE(machine_write_snapshot(scratch_path("late")));

    // The key goes down between the loads, and only the later snapshot has the motor on, so
    // loading it starts the tape. A spin-up timed from the earlier clock would be long over, as
    // 100000 cycles lie between the two.
    ASSERT_TRUE(machine_read_snapshot(scratch_path("early")));
    datasette_control(DATASETTE_CONTROL_START);
    ASSERT_TRUE(machine_read_snapshot(scratch_path("late")));
    EXPECT_THAT(listen(), gaps_are({10000, 384, 512, 640}));
}

TEST(Datasette, TheFreeKernalLoadsAProgramPulseByPulse) {
    const bytes_t pulses = kernal_tape_pulses({"PULSES", marking_program(7)});
    test_machine_boot({"-console", "-1", write_file("a.tap", tap_image(1, pulses))},
                      test_roms_t::free);
    kbd_buf_feed("LOAD\"\",1\r");
    datasette_control(DATASETTE_CONTROL_START);
    test_machine_run_until_screen("$0813\nREADY.", 50 * C64_PAL_CYCLES_PER_SEC);
    EXPECT_THAT(test_machine_screen(), HasSubstr("FOUND PULSES"));
    kbd_buf_feed("RUN\r");
    test_machine_run_frames(10);
    // The mark appears only if the loaded program really runs, which checks the contents and not
    // just the name.
    EXPECT_EQ(mem_ram[program_mark_address], 7) << test_machine_screen();
}

class Recording : public testing::TestWithParam<uint8_t> {};
INSTANTIATE_TEST_SUITE_P(Versions, Recording, testing::Values(0, 1));

TEST_P(Recording, GrowsTheFileAndReplaysWithTheSameGaps) {
    const uint8_t version = GetParam();
    boot_with_tap(version, {1, 1, 1});
    mem_store(1, motor_on);
    datasette_control(DATASETTE_CONTROL_RECORD);
    // 100 / 8 gives 12 and 2046 / 8 gives 255, both rounded down. The gap of 6 is under one unit
    // and leaves no byte, since a 0 would mean a pause. 3000 exceeds 255 units, so it becomes a
    // pause, whose length only version 1 keeps.
    record({100, 6, 2046, 3000, 400});

    const bytes_t pulses =
        version == 0 ? bytes_t{12, 255, 0, 50} : bytes_t{12, 255, 0, 0xB8, 0x0B, 0, 50};
    bytes_t image = tap_image(version, pulses);
    // The header's length must follow the recording, from three bytes to four or seven.
    image[16] = u8(pulses.size());
    EXPECT_EQ(read_file("a.tap"), image);

    datasette_control(DATASETTE_CONTROL_REWIND);
    test_machine_run(2000);
    datasette_control(DATASETTE_CONTROL_START);
    EXPECT_THAT(listen(), gaps_are({10000, 96, 2040, version == 0 ? 20000. : 3000., 400}));
}

TEST(Datasette, SevenCyclesAreNoPauseAndTheLongestPauseIsCapped) {
    boot_with_tap(1, {1, 1, 1});
    mem_store(1, motor_on);
    datasette_control(DATASETTE_CONTROL_RECORD);
    // The absolute store takes four cycles and the next one three, which makes the gap of seven.
    test_machine_call("lda #$1f\n ldx #$17\n sta $01\n stx.w $01\n sta $01\n stx $01\n rts");
    // Longer than 0xFFFFFF, the most that three bytes can hold.
    test_machine_run(0x1000010);
    mem_store(1, 0x1F);
    const bytes_t file = read_file("a.tap");
    EXPECT_THAT(bytes_t(file.begin() + 20, file.end()), ElementsAre(0, 0xFF, 0xFF, 0xFF));
}

TEST(Datasette, DoesNotPretendToRecordWhatCannotBeWritten) {
    boot_with_tap(0, {1, 1, 1});
    mem_store(1, motor_on);
    datasette_control(DATASETTE_CONTROL_RECORD);
    record({16, 16, 16});
    mem_store(1, motor_off);
    {
        // The file now has 20 header bytes and three pulses, so the next pulse would be byte 24
        // and cannot be stored.
        const full_disk_t full(23);
        mem_store(1, 0x1F);
        mem_store(1, motor_on);
        test_machine_run(3000);
        mem_store(1, 0x1F);
    }
    EXPECT_FALSE(key_is_down());

    // A tape inside an archive can be played but not written, so the record key must not stay
    // down. This step needs the zip tool on the host.
    ASSERT_EQ(platform_spawn({"zip", "-qj", scratch_path("a.zip"), scratch_path("a.tap")}), 0);
    ASSERT_TRUE(tape_attach_image(scratch_path("a.zip")));
    datasette_control(DATASETTE_CONTROL_RECORD);
    EXPECT_FALSE(key_is_down());
}
