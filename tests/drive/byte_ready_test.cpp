// Byte ready, which the drive's processor sees as V: drive code that reads the disk at counted
// cycles, as fast loaders do.

#include "drive/unit.h"
#include "media/image/gcr.h"
#include "sectors.h"
#include "services/resources.h"
#include "services/util.h"

#include <gmock/gmock.h>

#include <set>

namespace {

/// Returns code that takes this many cycles, touches no chip and leaves V alone. It may load A from
/// `zero`, a byte of the zero page.
std::string delay(int cycles) {
    std::string code = (cycles & 1) != 0 ? "lda zero\n" : "";
    for (int i = 0; i < cycles / 2 - (cycles & 1); ++i)
        code += "nop\n";
    return code;
}

struct zone_case_t {
    int track;
    /// The cycles of one byte, 8 bits at the zone's bit rate, to the nearest cycle.
    int byte_cycles;
};

void PrintTo(const zone_case_t& zone, std::ostream* out) {
    *out << "track " << zone.track;
}

class TimedReader : public testing::TestWithParam<zone_case_t> {};

/// A data block's 325 bytes are read in groups of five, to five tables of 65 bytes.
constexpr uint16_t groups = 0x0300;
constexpr uint16_t group_count = 65;
constexpr uint16_t header = 0x0500;

/// Reads the header that comes next and the data block behind it. A BVC waits for the first byte
/// of each group of five, and finds it 0 to 2 cycles late; the other four are read at counted
/// cycles, a byte's time apart, each 4 to 6 cycles after it has arrived. The ADC that leaves V
/// clear comes after the group's last byte has arrived, unseen, and before that byte is read; the
/// BVC must then wait for the first byte of the next group.
std::string timed_reader(int byte_cycles) {
    std::string reads;
    for (int i = 1; i < 4; ++i)
        reads +=
            delay(byte_cycles - 9) + util_format("lda HEAD\n sta groups+%d,y\n", i * group_count);
    return util_format(R"(
zero = $30
groups = %d
header = %d
find:   bit MECHANISM
        bmi find
        clv
        bvc .
        clv
        lda HEAD
        cmp #$52                ; a header begins so
        bne find
        sta header
        ldy #1
fields: bvc .
        clv
        lda HEAD
        sta header,y
        iny
        cpy #5
        bne fields
block:  bit MECHANISM
        bmi block
        clv
        ldy #0
group:  bvc group
        lda HEAD
        sta groups,y
%s%s        tya
        adc #0
        byte $af, <HEAD, >HEAD  ; lax HEAD
        sta groups+4*%d,y
        iny
        cpy #%d
        bne group
        rts)",
                       groups, header, reads.c_str(), delay(byte_cycles - 13).c_str(), group_count,
                       group_count);
}

TEST_P(TimedReader, ReadsEverySectorOfTheTrack) {
    const auto [track, byte_cycles] = GetParam();
    const std::string disk = make_disk("disk.d64");
    const int sectors = disk_image_sector_per_track(DISK_IMAGE_TYPE_D64, track);
    for (int sector = 0; sector < sectors; ++sector)
        patch_disk_sector(disk, track, sector, 0, patterned_bytes(sector_size, sector + 1));
    test_drive_boot(DRIVE_TYPE_1541, {"-8", disk});
    seek(track);

    std::set<int> read;
    std::set<int> misread;
    for (int attempt = 0; attempt < 3 * sectors && std::ssize(read) < sectors; ++attempt) {
        test_drive_call(timed_reader(byte_cycles));
        std::array<uint8_t, 4> fields{};
        const bytes_t header_gcr = test_drive_peek(header, 5);
        gcr_convert_gcr_to_4bytes(std::span<const uint8_t, 5>(header_gcr.data(), 5), fields);
        ASSERT_EQ(fields[3], track);
        const int sector = fields[2];
        ASSERT_LT(sector, sectors);

        const bytes_t tables = test_drive_peek(groups, 5 * group_count);
        bytes_t gcr(5 * group_count);
        for (size_t i = 0; i < gcr.size(); ++i)
            gcr[i] = tables[i % 5 * group_count + i / 5];
        const gcr_block_t block = gcr_convert_gcr_to_sector(0, gcr);
        const bytes_t data(block.begin() + 1, block.begin() + 1 + sector_size);
        if (block[0] != gcr_data_mark || data != patterned_bytes(sector_size, sector + 1))
            misread.insert(sector);
        read.insert(sector);
    }
    EXPECT_EQ(std::ssize(read), sectors);
    EXPECT_THAT(misread, testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Zones, TimedReader,
                         testing::Values(zone_case_t{1, 26}, zone_case_t{20, 28},
                                         zone_case_t{25, 30}, zone_case_t{31, 32}),
                         [](const auto& test) { return util_format("track%d", test.param.track); });

struct probe_t {
    const char* name;
    const char* code;
    /// The first delay after which the instruction meets the byte in the cycle in which it uses V.
    int delay;
    /// What it notes, for one cycle less and for that delay: $40 while V is set.
    bytes_t results;
};

void PrintTo(const probe_t& probe, std::ostream* out) {
    *out << probe.name;
}

class VInItsCycle : public testing::TestWithParam<probe_t> {};

/// On a track of the slowest zone a byte takes 32 cycles. The BVC loop finds byte k 0 to 2 cycles
/// late, and ends 1 cycle later. Each BVC behind it looks in its second cycle, 31 cycles after the
/// loop found its byte; it finds the next byte if the loop was late, and then takes 2 cycles rather
/// than 3, which leaves the drive 1 cycle less late. After the second of them it is in step: its
/// byte came 1 cycle before it ended, the CLV ends 3 cycles after that byte, and the next byte
/// arrives 29 cycles later. Then the code runs.
std::string in_step(const std::string& code) {
    return util_format(R"(
zero = $30
        lda #0
        sta zero
        clv
sync:   bvc sync
        clv
%s        bvc step
step:   clv
%s        bvc in_step
in_step: clv
%s
        rts)",
                       delay(27).c_str(), delay(27).c_str(), code.c_str());
}

/// A BVC looks at V in its second cycle and PHP pushes it in its third. CLV, ADC and BIT clear it
/// in the cycle after their last, as the next opcode is fetched: for the 3 cycles of BIT that is
/// one cycle later than for the 2 of the others. A byte that arrives after that cycle sets V
/// afterwards, which PHP then shows.
///
/// The BVCs that bring the drive in step would move with the one under test, were it to look in
/// another cycle. An LDA reads the head in its fourth cycle, whatever the branches do: on a track
/// whose every byte differs from the next, a read in the cycle in which a byte arrives and one 31
/// cycles later, in the last cycle before the byte after it, see the same byte only in step.
TEST_P(VInItsCycle, MeetsTheByteThatArrivesInThatCycle) {
    const auto [name, code, first_delay, results] = GetParam();
    test_drive_boot(DRIVE_TYPE_1541);
    seek(31);
    // None of the 6250 bytes is a mark, and each differs from the next, all the way round.
    const std::span<uint8_t> track = drive[0].head.gcr_track;
    for (size_t i = 0; i < track.size(); ++i)
        track[i] = u8(i % 0xFF);
    const bytes_t reads =
        test_drive_call(in_step(delay(26) + "lda HEAD\n note\n" + delay(21) + "lda HEAD\n note"));
    ASSERT_EQ(reads.size(), 2U);
    EXPECT_EQ(reads[0], reads[1]) << "out of step";

    bytes_t noted;
    for (const int cycles : {first_delay - 1, first_delay}) {
        const bytes_t seen = test_drive_call(in_step(delay(cycles) + code));
        noted.insert(noted.end(), seen.begin(), seen.end());
    }
    EXPECT_EQ(noted, results);
}

INSTANTIATE_TEST_SUITE_P(
    Instructions, VInItsCycle,
    testing::Values(
        probe_t{"BVC", "bvc clear\n lda #$40\n note\n rts\nclear: lda #0\n note", 28, {0, 0x40}},
        probe_t{"PHP", "php\n pla\n and #$40\n note", 27, {0, 0x40}},
        probe_t{"CLV", "clv\n nop\n nop\n php\n pla\n and #$40\n note", 27, {0x40, 0}},
        probe_t{"ADC", "adc #0\n nop\n nop\n php\n pla\n and #$40\n note", 27, {0x40, 0}},
        probe_t{"BIT", "bit zero\n nop\n nop\n php\n pla\n and #$40\n note", 26, {0x40, 0}}),
    [](const auto& test) { return std::string(test.param.name); });

struct clearing_t {
    const char* name;
    const char* code;
    int cycles;
};

void PrintTo(const clearing_t& clearing, std::ostream* out) {
    *out << clearing.name;
}

class CountedWait : public testing::TestWithParam<clearing_t> {};

/// On a track of the slowest zone a byte takes 32 cycles. A BVC loop finds byte k 0 to 2 cycles
/// late; 40 cycles after it ends, byte k + 1 has passed unseen and the instruction under test has
/// left V clear. Each turn of INY / BVC takes 5 cycles and looks at V 3 cycles in; the turns look
/// 44, 49, ... cycles after the loop found byte k, so the one that sees byte k + 2, 64 cycles after
/// byte k, is the fifth.
TEST_P(CountedWait, WaitsForTheNextByte) {
    const auto [name, code, cycles] = GetParam();
    test_drive_boot(DRIVE_TYPE_1541);
    seek(31);
    const std::string program = util_format(R"(
zero = $30
        lda #0
        sta zero
        ldy #0
        clv
sync:   bvc sync
%s        %s
count:  iny
        bvc count
        tya
        note
        rts)",
                                            delay(40 - cycles).c_str(), code);
    EXPECT_EQ(test_drive_call(program), bytes_t{5}) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Instructions, CountedWait,
    testing::Values(clearing_t{"CLV", "clv", 2}, clearing_t{"ADC", "adc #0", 2},
                    clearing_t{"SBC", "sbc #0", 2}, clearing_t{"USBC", "byte $eb, 0", 2},
                    clearing_t{"ARR", "byte $6b, 0", 2}, clearing_t{"BIT", "bit zero", 3},
                    clearing_t{"RRA", "byte $67, zero", 5}, clearing_t{"ISB", "byte $e7, zero", 5}),
    [](const auto& test) { return std::string(test.param.name); });

// ---- The 1571 in its own mode ----

/// What a 1571's VIA1 port A puts out: the upper side, and 2 MHz.
constexpr uint8_t pa_side_1 = 0x04;
constexpr uint8_t pa_two_mhz = 0x20;

/// The half tracks of the lower side end here.
constexpr int last_half_track_of_side_0 = 70;

struct own_mode_case_t {
    const char* name;
    uint8_t port_a;
    /// Waits for the next byte.
    const char* wait;
};

void PrintTo(const own_mode_case_t& reader, std::ostream* out) {
    *out << reader.name;
}

class OwnMode : public testing::TestWithParam<own_mode_case_t> {};

/// Takes more bytes than a revolution of the slowest zone has, and counts each that does not follow
/// the one before: a byte that was lost, or one that was read twice.
constexpr int own_mode_pages = 28;

/// A track of the slowest zone, 6250 bytes, on either side. The bytes count up to 249 and start
/// again at 0, all the way round.
constexpr int own_mode_track = 33;
constexpr int own_mode_period = 250;

/// Counts the bytes that do not follow the one before, over more than a revolution.
std::string own_mode_reader(const char* wait) {
    return util_format(R"(
last = $30
misses = $31
count = $33
        lda #0
        sta misses
        sta misses+1
        sta count
        sta count+1
%s      lda HEAD
        sta last
next:
%s      lda HEAD
        ldx last
        sta last
        inx
        cpx #%d
        bne follows
        ldx #0
follows: cpx last
        beq good
        inc misses
        bne good
        inc misses+1
good:   inc count
        bne next
        inc count+1
        lda count+1
        cmp #%d
        bne next
        ldx #0
        lda misses
        note
        lda misses+1
        note
        rts)",
                       wait, wait, own_mode_period, own_mode_pages);
}

/// Writes bytes that count up from 125 over more than a revolution. The head finishes the byte
/// under it when it is switched to reading, so that byte is given the next in turn first, and the
/// port stops driving its lines only once the byte has passed.
std::string own_mode_writer(const char* wait) {
    return util_format(R"(
count = $33
        lda #0
        sta count
        sta count+1
        put VIA2+DDRA,$ff
        put VIA2+PCR,$ce        ; CB2 low: the head writes
        ldx #125
next:
%s      stx HEAD
        inx
        cpx #%d
        bne counted
        ldx #0
counted: inc count
        bne next
        inc count+1
        lda count+1
        cmp #%d
        bne next
%s      stx HEAD
        put VIA2+PCR,$ee
%s      put VIA2+DDRA,0
        rts)",
                       wait, own_mode_period, own_mode_pages, wait, wait);
}

/// At 2 MHz a byte of the slowest zone takes 64 cycles. Whether the DOS waits for it on the
/// byte-ready bit of VIA1's port A, which a BIT also copies into N and, from the port's bit 6, into
/// V, or on V itself, each byte is seen once, however the byte falls within the wait: as it reads,
/// and as it writes.
TEST_P(OwnMode, ReadsAndWritesEveryByteOfATrackInOrder) {
    const auto [name, port_a, wait] = GetParam();
    test_drive_boot(DRIVE_TYPE_1571, {"-8", make_disk("disk.d71", {}, DISK_IMAGE_TYPE_D71)});
    seek(own_mode_track);
    test_drive_call(util_format("put VIA1+PRA,$%02x\n rts", port_a));
    ASSERT_EQ(drive[0].clock_frequency, 2);
    ASSERT_EQ(drive[0].head.current_half_track > last_half_track_of_side_0,
              (port_a & pa_side_1) != 0);
    const std::span<uint8_t> surface = drive[0].head.gcr_track;
    ASSERT_EQ(surface.size() % own_mode_period, 0U);
    for (size_t i = 0; i < surface.size(); ++i)
        surface[i] = u8(i % own_mode_period);
    const bytes_t before(surface.begin(), surface.end());
    EXPECT_EQ(test_drive_call(own_mode_reader(wait)), (bytes_t{0, 0})) << "the test's track";

    test_drive_call(own_mode_writer(wait));
    EXPECT_NE(bytes_t(surface.begin(), surface.end()), before);
    size_t breaks = 0;
    for (size_t i = 0; i < surface.size(); ++i)
        breaks += surface[(i + 1) % surface.size()] != (surface[i] + 1) % own_mode_period ? 1 : 0;
    EXPECT_EQ(breaks, 0U);
    EXPECT_EQ(test_drive_call(own_mode_reader(wait)), (bytes_t{0, 0})) << "the drive's track";
}

INSTANTIATE_TEST_SUITE_P(
    Drive1571, OwnMode,
    testing::Values(own_mode_case_t{"PortSide0", pa_two_mhz, " bit VIA1+PRA_QUIET\n bmi .-3\n"},
                    own_mode_case_t{"PortSide1", pa_two_mhz | pa_side_1,
                                    " bit VIA1+PRA_QUIET\n bmi .-3\n"},
                    own_mode_case_t{"OverflowSide0", pa_two_mhz, " bvc .\n clv\n"},
                    own_mode_case_t{"OverflowSide1", pa_two_mhz | pa_side_1, " bvc .\n clv\n"}),
    [](const auto& test) { return std::string(test.param.name); });

// A 1541 acknowledges byte ready only through V, so its port's state is stale when it becomes a
// 1571: the port shows a byte only as V does, here after a clear that found a byte.
TEST(Drive1571, ShowsOnItsPortNoByteThatItsVHadErasedAsA1541) {
    test_drive_boot(DRIVE_TYPE_1541);
    drive[0].head.byte_ready = false;
    drive[0].head.byte_ready_port = true;
    ASSERT_TRUE(resources_set_value("Drive8Type", DRIVE_TYPE_1571));
    test_drive_run(200000); // the DOS starts again
    EXPECT_EQ(test_drive_call("lda VIA1+PRA_QUIET\n and #NO_BYTE_READY\n note\n rts"),
              bytes_t{0x80});
}

} // namespace
