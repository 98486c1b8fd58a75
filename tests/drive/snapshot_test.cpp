// The drives' modules in a snapshot.

#include "c64/machine.h"
#include "drive/drive.h"
#include "drive/iec.h"
#include "drive/unit.h"
#include "media/attach.h"
#include "media/upcalls.h"
#include "sectors.h"
#include "services/resources.h"
#include "services/snapshot.h"
#include "support/build_paths.h"
#include "transfers.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <set>

namespace {

using testing::HasSubstr;

std::string save(snapshot_extras_t extras = {}) {
    std::string name = scratch_path("drives.ysf");
    EXPECT_TRUE(machine_write_snapshot(name, extras));
    return name;
}

/// Reads the drives' modules after changing bytes of one of them.
bool read_changed(const std::string& name, const char* module, int offset, const bytes_t& bytes) {
    snapshot_t snapshot = snapshot_open(name, "C64").value();
    const size_t data = snapshot_module_open(snapshot, module).value().position;
    std::ranges::copy(bytes, snapshot.data.begin() + data + offset);
    return drive_read_snapshot_module(snapshot);
}

/// Returns the size of a module's data, or -1 if there is no such module.
int module_size(const std::string& name, const char* module) {
    snapshot_t snapshot = snapshot_open(name, "C64").value();
    const auto m = snapshot_module_open(snapshot, module);
    return m ? static_cast<int>(m->remaining()) : -1;
}

class MidLoad : public testing::TestWithParam<drive_type_t> {};

TEST_P(MidLoad, ResumesToTheSameBytesInTheSameCycle) {
    test_machine_boot(test_drive_options({"-drive8type", std::to_string(GetParam()), "-8",
                                          make_disk("disk.d64", {file_to_load()})}),
                      test_roms_t::free);
    start_kernal_load();
    // The first block has arrived, and the drive is looking for the second.
    test_machine_run_until([] { return drive[0].memory.ram[0x11] != 0 && mem_ram[0xAF] == 0x40; });
    test_machine_run(2000);
    const std::string snapshot = save({.disks = true});
    ASSERT_TRUE(kernal_load_succeeds());
    const clk_t end = maincpu_clk;

    file_system_detach_disk(8);
    ASSERT_TRUE(resources_set_value("Drive8Type", 1581));
    ASSERT_TRUE(resources_set_value("DriveTrueEmulation", 0));
    ASSERT_TRUE(machine_read_snapshot(snapshot));
    ASSERT_EQ(mem_ram[0x02], 0);
    EXPECT_TRUE(kernal_load_succeeds());
    EXPECT_EQ(maincpu_clk, end);
}

INSTANTIATE_TEST_SUITE_P(Models, MidLoad, testing::Values(DRIVE_TYPE_1541, DRIVE_TYPE_1571),
                         testing::PrintToStringParamName());

TEST(DriveSnapshot, ATransferTimedByCyclesSurvivesItAtAnyPoint) {
    test_drive_boot(DRIVE_TYPE_1541);
    test_drive_poke(test_drive_buffer, patterned_bytes(256));
    start_two_bit_transfer();
    test_machine_run_frames(1);
    for (int i = 0; i < 60; ++i) {
        const std::string snapshot = save();
        test_machine_run(333);
        ASSERT_TRUE(machine_read_snapshot(snapshot));
        test_machine_run(7);
    }
    ASSERT_EQ(mem_ram[0x02], 0);
    EXPECT_EQ(finish_transfer(256), patterned_bytes(256));
}

// ---- A transfer, and a snapshot of it read in a process of its own ----

/// A file of eight blocks, which lie one behind the other from 17/0 on. A block holds 254 bytes of
/// it behind its link.
constexpr int file_blocks = 8;
constexpr int file_track = 17;
constexpr size_t bytes_per_block = 254;

disk_file_t long_file() {
    return {"LONG", patterned_bytes(file_blocks * bytes_per_block, 7)};
}

/// Where the computer counts the bytes that have arrived, in two bytes.
constexpr uint16_t arrived_count = 0x04;

/// The drive reads the file's blocks one after the other and sends each whole, links and all; the
/// computer counts every byte that arrives.
void start_file_transfer() {
    test_drive_load("file_track = " + std::to_string(file_track) + R"(
        put BUS,CLK_OUT
        put TRACK,file_track
        put SECTOR,0
block:  lda TRACK
        jsr SEEK
        jsr READ_SECTOR
)" + send_buffer + R"(
        lda BUFFER
        beq sent
        sta TRACK
        lda BUFFER+1
        sta SECTOR
        jmp block
sent:   rts)");
    test_machine_load(util_format("dest = $fb\ncount = $%02x\nreceived = $%04x\n", arrived_count,
                                  received_start) +
                      quiet_bus + R"(
        sty count
        sty count+1
        sty dest
        lda #>received
        sta dest+1
byte:)" + receive_byte +
                      R"(
        ldy #0
        sta (dest),y
        inc count
        bne next
        inc count+1
next:   inc dest
        bne more
        inc dest+1
more:   lda count+1
        cmp #)" + std::to_string(file_blocks) +
                      R"(
        bne byte
        inc $02
        rts)");
}

unsigned bytes_arrived() {
    return mem_ram[arrived_count] | mem_ram[arrived_count + 1] << 8;
}

/// Where the snapshot is taken: the drive has yet to read the fifth block.
constexpr unsigned bytes_before_snapshot = 3 * sector_size + 100;

/// An arrival as `arrivals` notes it: the clock, then the byte.
constexpr size_t arrival_size = 5;

/// Each byte that arrives from now on, and the clock of the instruction after its store.
bytes_t arrivals() {
    bytes_t arrived;
    for (unsigned i = bytes_arrived(); i < file_blocks * unsigned{sector_size}; ++i) {
        test_machine_run_until([i] { return bytes_arrived() > i; });
        arrived.resize(arrived.size() + arrival_size);
        put_le32(arrived, arrived.size() - arrival_size, maincpu_clk);
        arrived.back() = mem_ram[received_start + i];
    }
    return arrived;
}

/// Names the first byte that arrives otherwise.
void expect_same_arrivals(const bytes_t& resumed, const bytes_t& expected) {
    ASSERT_EQ(resumed.size(), expected.size());
    const size_t differs_at =
        size_t(std::ranges::mismatch(resumed, expected).in1 - resumed.begin());
    const size_t arrival = differs_at / arrival_size;
    EXPECT_EQ(differs_at, resumed.size())
        << "byte " << arrival << " arrives at " << get_le32(resumed, arrival * arrival_size)
        << " rather than " << get_le32(expected, arrival * arrival_size);
}

void start_transfer(drive_type_t type, const std::string& disk) {
    test_drive_boot(type, {"-8", disk});
    start_file_transfer();
    test_machine_run_until([] { return bytes_arrived() == bytes_before_snapshot; });
}

class FreshProcess : public testing::TestWithParam<drive_type_t> {};

/// A snapshot taken as the monitor's "dump" takes it, without the disk, during a transfer and read
/// by a process that has only just started goes on as the machine would have gone on: every byte
/// arrives in the cycle in which it arrives in a run that nothing interrupts.
TEST_P(FreshProcess, ASnapshotGoesOnToTheSameBytesInTheSameCycles) {
    const std::string disk = make_disk("disk.d64", {long_file()});
    const std::string dumped = scratch_path("dumped.ysf");
    const std::string straight = scratch_path("straight.bin");
    EXPECT_EXIT(
        {
            start_transfer(GetParam(), disk);
            machine_write_snapshot(dumped);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            start_transfer(GetParam(), disk);
            write_file(straight, arrivals());
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
    const bytes_t expected = read_file(straight);
    // The straight run has received the file's blocks, from where the snapshot was taken on.
    bytes_t blocks;
    for (int sector = 0; sector < file_blocks; ++sector) {
        const sector_t block = read_disk_sector(disk, file_track, sector);
        blocks.insert(blocks.end(), block.begin(), block.end());
    }
    ASSERT_EQ(expected.size(), arrival_size * (blocks.size() - bytes_before_snapshot));
    for (size_t i = 0; i < expected.size() / arrival_size; ++i)
        ASSERT_EQ(expected[arrival_size * i + arrival_size - 1], blocks[bytes_before_snapshot + i])
            << i;

    test_drive_boot(GetParam(), {"-8", disk});
    ASSERT_TRUE(machine_read_snapshot(dumped));
    ASSERT_EQ(bytes_arrived(), bytes_before_snapshot);
    expect_same_arrivals(arrivals(), expected);
}

INSTANTIATE_TEST_SUITE_P(Models, FreshProcess, testing::Values(DRIVE_TYPE_1541, DRIVE_TYPE_1571),
                         testing::PrintToStringParamName());

/// Where the drive's processor goes in the next 3000 of the computer's cycles, seen every 3.
std::vector<std::pair<uint16_t, clk_t>> drive_steps() {
    std::vector<std::pair<uint16_t, clk_t>> steps;
    for (int i = 0; i < 1000; ++i) {
        test_drive_run(3);
        if (steps.empty() || steps.back().second != drive[0].clk)
            steps.emplace_back(drive[0].cpu.regs.pc, drive[0].clk);
    }
    return steps;
}

/// VIA2's auxiliary control register, as the drive's processor sees it.
constexpr uint16_t via2_acr = 0x1c0b;

class TimerRunningOut : public testing::TestWithParam<uint8_t> {};

// The idle trap leaps to the cycle in which VIA2's timer 1 runs out, where it reads $FFFF before
// it reloads. A snapshot taken there goes on with the reload, the interrupt that the time-out
// raises is taken after the same instruction, and PB7, where the timer drives it, keeps its level.
TEST_P(TimerRunningOut, ReloadsAfterASnapshotTakenThen) {
    test_drive_boot(DRIVE_TYPE_1541);
    const via_state_t& via2 = drive[0].via2;
    test_drive_poke(via2_acr, {GetParam()});
    for (int i = 0; drive[0].clk != alarm_clk(via2.t1_alarm); ++i) {
        ASSERT_LT(i, 100);
        test_drive_run(997);
    }
    ASSERT_EQ(via2.t1.count(drive[0].clk), 0xFFFF);
    const std::string name = save();
    const clk_t interrupt = alarm_clk(via2.t1_alarm);
    const auto straight_steps = drive_steps();
    const std::string counts =
        "lda VIA2+T1_LOW\n note\n lda VIA2+T1_HIGH\n note\n lda VIA2+PRB\n and #$80\n note\n rts";
    const bytes_t straight = test_drive_call(counts);
    ASSERT_TRUE(machine_read_snapshot(name));
    EXPECT_EQ(alarm_clk(via2.t1_alarm), interrupt);
    EXPECT_EQ(drive_steps(), straight_steps);
    EXPECT_EQ(test_drive_call(counts), straight);
}

// With the timer counting freely or once, and PB7 left alone or driven by it.
INSTANTIATE_TEST_SUITE_P(DriveSnapshot, TimerRunningOut, testing::Values(0x40, 0xc0, 0x00, 0x80));

/// The CIAs that have an alarm pending in unit 8's processor.
std::set<std::string> cias_with_alarms() {
    const alarm_context_t& alarms = drive[0].cpu.alarm_context;
    std::set<std::string> cias;
    for (int slot = 0; slot < alarms.pending_count; ++slot) {
        const std::string& name = alarms.pending_alarms[slot]->name;
        if (name.starts_with("CIA"))
            cias.insert(name.substr(0, name.find('_')));
    }
    return cias;
}

// Only the CIA on a model's board counts time, whichever model the unit was before, and also once
// a snapshot of it has been read.
TEST(DriveSnapshot, OnlyTheCiaOfTheBoardHasAlarms) {
    test_drive_boot(DRIVE_TYPE_1581);
    const std::pair<drive_type_t, std::set<std::string>> models[] = {
        {DRIVE_TYPE_1581, {"CIA1581D0"}}, {DRIVE_TYPE_1541, {}},   {DRIVE_TYPE_1571, {"CIA1571D0"}},
        {DRIVE_TYPE_1581, {"CIA1581D0"}}, {DRIVE_TYPE_1541II, {}}, {DRIVE_TYPE_1541, {}},
    };
    for (const auto& [type, cias] : models) {
        ASSERT_TRUE(resources_set_value("Drive8Type", int{type}));
        test_drive_run(1000);
        EXPECT_EQ(cias_with_alarms(), cias) << type;
        ASSERT_TRUE(machine_read_snapshot(save()));
        EXPECT_EQ(cias_with_alarms(), cias) << type << ", read from a snapshot";
    }
}

// ---- A file read a byte at a time, with the drive idle in between ----

constexpr int bytes_to_get = 120;
constexpr int bytes_before_snapshot_is_taken = 20;

/// Where the computer counts the bytes that it has got.
constexpr uint16_t got_count = 0x02;

/// The computer reads the program's file as GET# does: for each byte it makes the drive talk,
/// takes the byte and makes it untalk again. Between two bytes it waits some 15000 to 25000
/// cycles, in which the DOS goes round its idle loop.
void start_getting_bytes(const std::string& disk) {
    test_machine_boot(test_drive_options({"-8", disk}), test_roms_t::free);
    test_machine_load(util_format("count = $%02x\nbytes = %d\nreceived = $%04x\n", got_count,
                                  bytes_to_get, received_start) +
                      R"(
        lda #0
        sta count
        open_named 2,8,2,4,name
byte:   ldx #2
        jsr CHKIN
        jsr CHRIN
        ldx count
        sta received,x
        jsr CLRCHN
        lda count
        and #7
        ora #12
        tay
pause:  dex
        bne pause
        dey
        bne pause
        inc count
        lda count
        cmp #bytes
        bne byte
        rts
name:   byte "GAME")");
    test_machine_run_until([] { return mem_ram[got_count] == bytes_before_snapshot_is_taken; });
}

/// A change of the bus as `bus_changes` notes it: the computer's clock, the drive's, then the
/// lines.
constexpr size_t bus_change_size = 9;

/// Each change of ATN, CLK and DATA from now until the last byte has been got, with the clocks of
/// the instruction of the computer after which it is seen.
bytes_t bus_changes() {
    constexpr uint8_t lines = 0x85; // as a drive's port reads ATN, CLK and DATA
    bytes_t changes;
    uint8_t last = iec_drive_read(0) & lines;
    test_machine_run_until(
        [&] {
            const uint8_t now = iec_drive_read(0) & lines;
            if (now != last) {
                last = now;
                changes.resize(changes.size() + bus_change_size);
                put_le32(changes, changes.size() - bus_change_size, maincpu_clk);
                put_le32(changes, changes.size() - 5, drive[0].clk);
                changes.back() = now;
            }
            return mem_ram[got_count] == bytes_to_get;
        },
        5 * C64_PAL_CYCLES_PER_SEC);
    return changes;
}

/// The 1541's DOS leaps through its idle loop to the next alarm of its drive, and leaps as far
/// after a snapshot has been read in a process that has only just started: every line changes in
/// the cycle in which it changes in a run that nothing interrupts.
TEST(DriveSnapshot, ADriveThatLeapsThroughItsIdleLoopLeapsTheSameAfterIt) {
    const std::string disk = make_disk("disk.d64", {file_to_load()});
    const std::string dumped = scratch_path("dumped.ysf");
    const std::string straight = scratch_path("straight.bin");
    EXPECT_EXIT(
        {
            start_getting_bytes(disk);
            machine_write_snapshot(dumped);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            start_getting_bytes(disk);
            write_file(straight, bus_changes());
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
    const bytes_t expected = read_file(straight);
    // Each byte takes ATN and three bytes under it, a turnaround and eight bits.
    ASSERT_GT(expected.size(),
              bus_change_size * 30 * (bytes_to_get - bytes_before_snapshot_is_taken));

    test_machine_boot(test_drive_options({"-8", disk}), test_roms_t::free);
    ASSERT_TRUE(machine_read_snapshot(dumped));
    ASSERT_EQ(resources_get_int("Drive8IdleMethod"), 2);
    ASSERT_EQ(mem_ram[got_count], bytes_before_snapshot_is_taken);
    const bytes_t resumed = bus_changes();
    const bytes_t contents = file_to_load().contents;
    EXPECT_EQ(test_machine_peek(received_start, bytes_to_get),
              bytes_t(contents.begin(), contents.begin() + bytes_to_get));
    const size_t differs_at =
        size_t(std::ranges::mismatch(resumed, expected).in1 - resumed.begin());
    const size_t change = differs_at / bus_change_size;
    const auto clocks = [change](const bytes_t& changes) {
        return change * bus_change_size < changes.size()
                   ? util_format("%u with the drive at %u",
                                 get_le32(changes, change * bus_change_size),
                                 get_le32(changes, change * bus_change_size + 4))
                   : std::string("never");
    };
    EXPECT_EQ(resumed.size(), expected.size());
    EXPECT_EQ(differs_at, std::min(resumed.size(), expected.size()))
        << "change " << change << " is seen at " << clocks(resumed) << " rather than at "
        << clocks(expected);
}

// What happened to the disks of the machine that reads a snapshot is no part of the snapshot's
// machine.
TEST(DriveSnapshot, ADiskChangedBeforeTheReadIsNoneOfTheSnapshotsBusiness) {
    const std::string disk = make_disk("disk.d64", {long_file()});
    start_transfer(DRIVE_TYPE_1541, disk);
    const std::string earlier = write_file("earlier.ysf", read_file(save()));
    const clk_t earlier_clk = drive[0].clk;
    test_machine_run_until([] { return bytes_arrived() == bytes_before_snapshot + 300; });
    const std::string later = write_file("later.ysf", read_file(save()));
    const clk_t later_clk = drive[0].clk;
    const bytes_t expected = arrivals();

    // The user goes back to the earlier snapshot, takes the disk out and puts it in again, and
    // goes forward to the later one, which a drive just given a disk would not read at once.
    ASSERT_TRUE(machine_read_snapshot(earlier));
    file_system_detach_disk(8);
    ASSERT_TRUE(file_system_attach_disk(8, disk));
    constexpr clk_t empty_spell_cycles = 800000;
    ASSERT_LT(later_clk - earlier_clk, empty_spell_cycles);
    ASSERT_TRUE(machine_read_snapshot(later));
    expect_same_arrivals(arrivals(), expected);
}

/// What the write-protect sense shows, 16 times, 100000 cycles apart.
bytes_t senses() {
    return test_drive_call(R"(
        ldy #16
sense:  lda MECHANISM
        and #WRITABLE
        note
        stx RESULTS+33
        ldx #0
        lda #78
        sta RESULTS+32
wait:   dex
        bne wait
        dec RESULTS+32
        bne wait
        ldx RESULTS+33
        dey
        bne sense
        rts)");
}

struct disk_change_t {
    const char* name;
    void (*change)(const std::string& disk);
};

void PrintTo(const disk_change_t& change, std::ostream* out) {
    *out << change.name;
}

class DiskChange : public testing::TestWithParam<disk_change_t> {};

// A disk slides out, the drive stands empty if another goes in meanwhile, the next slides in, and
// the light barrier flickers once as it has. A snapshot taken in the middle of it goes on with it,
// though the machine has seen it end meanwhile.
TEST_P(DiskChange, GoesOnFromASnapshotAsItWould) {
    test_drive_boot(DRIVE_TYPE_1541);
    test_drive_run(1000);
    GetParam().change(make_disk("disk.d64"));
    const std::string name = save();
    const bytes_t straight = senses();
    ASSERT_THAT(straight, testing::Contains(0));
    ASSERT_TRUE(machine_read_snapshot(name));
    EXPECT_EQ(senses(), straight);
}

INSTANTIATE_TEST_SUITE_P(
    DriveSnapshot, DiskChange,
    testing::Values(disk_change_t{"InToAnEmptyDrive",
                                  [](const std::string& disk) {
                                      ASSERT_TRUE(file_system_attach_disk(8, disk));
                                  }},
                    disk_change_t{"OutAndInAgain",
                                  [](const std::string& disk) {
                                      ASSERT_TRUE(file_system_attach_disk(8, disk));
                                      senses();
                                      file_system_detach_disk(8);
                                      ASSERT_TRUE(file_system_attach_disk(8, disk));
                                  }},
                    disk_change_t{"OutSoonAfterIn",
                                  [](const std::string& disk) {
                                      ASSERT_TRUE(file_system_attach_disk(8, disk));
                                      test_drive_run(100000);
                                      file_system_detach_disk(8);
                                  }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(DriveSnapshot, EachModelWritesTheModulesOfItsChips) {
    test_drive_boot(DRIVE_TYPE_1001, {"-drive9type", "1571", "-9", make_disk("disk.d64")});
    const std::string name = save({.roms = true, .disks = true});
    const std::pair<const char*, int> modules[] = {
        {"DRIVE", 96},         {"DRIVECPU0", 43 + 0x1100},
        {"RIOT1D0", 12},       {"RIOT2D0", 12},
        {"FDC0", 8},           {"VIA1D0", -1},
        {"DRIVECPU1", 2091},   {"VIA1D1", 22},
        {"VIA2D1", 22},        {"CIA1581D1", -1},
        {"GCRIMAGE0", -1},     {"GCRIMAGE1", 1110200},
        {"DRIVEROM0", 0x4000}, {"DRIVEROM1", 0x8000},
        {"VDRIVEIMAGE9", -1},
    };
    for (const auto& [module, size] : modules)
        EXPECT_EQ(module_size(name, module), size) << module;
    EXPECT_GT(module_size(name, "CIA1571D1"), 0);
}

TEST(DriveSnapshot, ImpossibleValuesAreRefused) {
    test_drive_boot(DRIVE_TYPE_8050, {"-drive9type", "0"});
    const std::string ieee = write_file("ieee.ysf", read_file(save()));
    EXPECT_FALSE(read_changed(ieee, "RIOT2D0", 7, {0, 0})) << "divider";
    EXPECT_FALSE(read_changed(ieee, "FDC0", 0, {5})) << "state";
    // The unit would be saved again without the module, and that file could not be read.
    EXPECT_FALSE(read_changed(ieee, "FDC0", 0, {0, 0, 0, 0, 0})) << "an idle controller";
    test_drive_run(5000);

    ASSERT_TRUE(resources_set_value("Drive8Type", 1541));
    ASSERT_TRUE(file_system_attach_disk(8, make_disk("disk.d64")));
    const std::string name = save({.disks = true});
    const std::pair<int, bytes_t> fields[] = {
        {0, {0, 0, 1}}, {8, {8}},     {13, {0}},       {13, {3}}, {22, {3}},
        {30, {3}},      {38, {1, 0}}, {38, {0, 0x40}}, {42, {7}},
    };
    for (const auto& [offset, bytes] : fields)
        EXPECT_FALSE(read_changed(name, "DRIVE", 4 + offset, bytes)) << offset;
    EXPECT_FALSE(read_changed(name, "GCRIMAGE0", 1110200 - 4, {0xF9, 0x1E})) << "track length";
    EXPECT_NE(drive[0].image, nullptr);

    // The head is put wherever there is room for it.
    EXPECT_TRUE(read_changed(name, "DRIVE", 4 + 14, {0xFF, 0xFF}));
    EXPECT_EQ(drive[0].head.current_half_track, 84);
    EXPECT_TRUE(read_changed(name, "DRIVE", 4 + 24, {0, 0x20, 0, 0}));
    EXPECT_EQ(drive[0].head.gcr_head_offset, 0x2000U - 7142);
}

/// The names of the modules in a snapshot, in their order.
std::vector<std::string> module_names(const bytes_t& data) {
    constexpr size_t file_header = 37, name_size = 16, size_field = 18;
    std::vector<std::string> names;
    for (size_t start = file_header; start < data.size();
         start += get_le32(data, start + size_field)) {
        const auto name = std::span(data).subspan(start, name_size);
        names.emplace_back(name.begin(), std::ranges::find(name, 0));
    }
    return names;
}

/// Expects two snapshots to hold the same modules, each with the same bytes, and names the first
/// byte of a module's data in which they differ.
void expect_same_modules(const std::string& first, const std::string& second) {
    snapshot_t a = snapshot_open(first, "C64").value();
    snapshot_t b = snapshot_open(second, "C64").value();
    const std::vector<std::string> names = module_names(a.data);
    ASSERT_EQ(module_names(b.data), names);
    for (const std::string& name : names) {
        const snapshot_module_t m = snapshot_module_open(a, name).value();
        const snapshot_module_t n = snapshot_module_open(b, name).value();
        const auto data = [](const snapshot_t& snapshot, const snapshot_module_t& module) {
            return std::span(snapshot.data).subspan(module.position, module.remaining());
        };
        const auto [x, y] = std::pair(data(a, m), data(b, n));
        ASSERT_EQ(x.size(), y.size()) << name;
        const size_t differs_at = size_t(std::ranges::mismatch(x, y).in1 - x.begin());
        EXPECT_EQ(differs_at, x.size()) << name << " differs from byte " << differs_at << " on";
    }
}

struct round_trip_case_t {
    const char* name;
    drive_type_t type;
    disk_image_type_t disk;
    /// Keeps the drive busy.
    std::string program;
};

void PrintTo(const round_trip_case_t& round_trip, std::ostream* out) {
    *out << round_trip.name;
}

class RoundTrip : public testing::TestWithParam<round_trip_case_t> {};

/// Reads the sectors of the directory track one after the other, for ever.
const std::string reading_sectors = R"(
        put SECTOR,0
        put TRACK,18
        jsr SEEK
again:  jsr READ_SECTOR
        inc SECTOR
        lda SECTOR
        and #15
        sta SECTOR
        jmp again)";

/// A snapshot holds no field that its reading changes: not the disk's, whose image stays in the
/// drive and is read anew, nor the cycle in which a held interrupt was raised.
TEST_P(RoundTrip, ASnapshotReadAndWrittenAtOnceIsTheSame) {
    const auto [name, type, disk_type, program] = GetParam();
    const std::string disk = make_disk("disk.img", {file_to_load()}, disk_type);
    test_drive_boot(type, {"-reu", "-8", disk});
    // CIA1's timer and the VIC-II's raster raise their interrupts, which the processor does not
    // take.
    test_machine_call(R"(
        sei
        lda #1
        sta $d01a
        lda #$81
        sta $dc0d
        lda #$40
        sta $dc04
        lda #0
        sta $dc05
        lda #$11
        sta $dc0e
        rts)");
    test_drive_load(program);
    test_drive_run(300000);
    ASSERT_TRUE(maincpu_int_status.irq_sources.any());
    // The disk's BAM names another ID than the disk had when it was put in, as after the DOS has
    // formatted it anew.
    if (drive_model(type).has_vias())
        patch_disk_sector(disk, 18, 0, 0xA2, {'N', 'W'});
    const std::string dumped = write_file("dumped.ysf", read_file(save()));
    // The machine lives on without the interrupts, so that the reading raises them anew.
    test_machine_call("lda #$7f\n sta $dc0d\n lda $dc0d\n lda #0\n sta $d01a\n lda #$ff\n"
                      " sta $d019\n rts");
    test_drive_run(5000);
    ASSERT_FALSE(maincpu_int_status.irq_sources.any());

    ASSERT_TRUE(machine_read_snapshot(dumped));
    expect_same_modules(dumped, save());
}

INSTANTIATE_TEST_SUITE_P(
    Models, RoundTrip,
    testing::Values(
        round_trip_case_t{"Drive1541", DRIVE_TYPE_1541, DISK_IMAGE_TYPE_D64, reading_sectors},
        round_trip_case_t{"Drive1571", DRIVE_TYPE_1571, DISK_IMAGE_TYPE_D71, reading_sectors},
        round_trip_case_t{"Drive1571At2Mhz", DRIVE_TYPE_1571, DISK_IMAGE_TYPE_D71,
                          "put VIA1+PRA,$20\n" + reading_sectors},
        round_trip_case_t{"Drive1581", DRIVE_TYPE_1581, DISK_IMAGE_TYPE_D81, "busy: jmp busy"},
        round_trip_case_t{"Drive8050", DRIVE_TYPE_8050, DISK_IMAGE_TYPE_D80, "busy: jmp busy"}),
    [](const auto& test) { return std::string(test.param.name); });

class ModuleCutShort : public testing::TestWithParam<drive_type_t> {};

/// Beside a 1581, unit 9 is a 1541: one unit's disk is in the file as an image, the other's as a
/// surface.
TEST_P(ModuleCutShort, IsRefusedAndTheMachineGoesOnAsItWas) {
    const std::string disk = GetParam() == DRIVE_TYPE_1581
                                 ? make_disk("disk.d81", {file_to_load()}, DISK_IMAGE_TYPE_D81)
                                 : make_disk("disk.d64", {file_to_load()});
    const std::string other = make_disk("other.d64");
    std::vector<std::string> options = {"-8", disk};
    if (GetParam() == DRIVE_TYPE_1581)
        options.insert(options.end(), {"-drive9type", "1541", "-9", other});
    test_drive_boot(GetParam(), options);
    const disk_image_t* const image = drive[0].image;
    // The first brings the drive up to the computer's clock.
    save({.roms = true, .disks = true});
    const std::string name =
        write_file("whole.ysf", read_file(save({.roms = true, .disks = true})));
    const bytes_t before = read_file(name);
    const std::vector<std::string> names = module_names(before);
    EXPECT_THAT(names, testing::IsSupersetOf({"DRIVE", "DRIVECPU0", "DRIVEROM0", "VIC-II"}));
    if (GetParam() == DRIVE_TYPE_1581) {
        EXPECT_THAT(names, testing::IsSupersetOf({"IMAGE0", "VIA2D1", "GCRIMAGE1"}));
    }

    for (const std::string& module : names) {
        SCOPED_TRACE(module);
        snapshot_t snapshot = snapshot_open(name, "C64").value();
        const snapshot_module_t m = snapshot_module_open(snapshot, module).value();
        // The module loses its last byte, and says so in its size.
        put_le32(snapshot.data, m.position - 4, u32(m.end - m.start - 1));
        snapshot.data.erase(snapshot.data.begin() + static_cast<ptrdiff_t>(m.end) - 1);
        EXPECT_FALSE(machine_read_snapshot(write_file("short.ysf", snapshot.data)));
        EXPECT_FALSE(maincpu_int_status.global_pending_int & IK_RESET);
        EXPECT_EQ(drive[0].image, image);
        EXPECT_EQ(file_system_get_disk_name(8), disk);
        if (GetParam() == DRIVE_TYPE_1581) {
            EXPECT_EQ(file_system_get_disk_name(9), other);
        }
        EXPECT_EQ(read_file(save({.roms = true, .disks = true})), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Models, ModuleCutShort, testing::Values(DRIVE_TYPE_1541, DRIVE_TYPE_1581),
                         testing::PrintToStringParamName());

TEST(DriveSnapshot, ARefusedSnapshotLeavesEverySettingOfTheDrives) {
    test_drive_boot(DRIVE_TYPE_1541, {"-drive8idle", "0", "-drive8extend", "2", "-drive9type",
                                      "1581", "-drive9idle", "0"});
    ASSERT_TRUE(resources_set_value("Drive8ParallelCable", 1));
    // The second VIA's module has a version that no reader knows.
    snapshot_t snapshot = snapshot_open(save(), "C64").value();
    const snapshot_module_t via = snapshot_module_open(snapshot, "VIA2D0").value();
    snapshot.data[via.start + 16] = 2;
    const std::string refused = write_file("refused.ysf", snapshot.data);

    const std::pair<const char*, int> settings[] = {
        {"DriveTrueEmulation", 0},  {"Drive8Type", DRIVE_TYPE_1581},
        {"Drive8IdleMethod", 2},    {"Drive8ExtendImagePolicy", 0},
        {"Drive8ParallelCable", 0}, {"Drive9Type", DRIVE_TYPE_1541},
        {"DriveSyncFactor", -2},
    };
    for (const auto& [name, value] : settings)
        ASSERT_TRUE(resources_set_value(name, value)) << name;
    const int clock = drive[0].clock_frequency;
    // The snapshot's CPU resets the controller, which has no module of its own.
    drive[0].wd1770.reg[1] = 40;
    drive[0].wd1770.current_track = 40;
    EXPECT_FALSE(machine_read_snapshot(refused));
    EXPECT_EQ(drive[0].wd1770.reg[1], 40);
    EXPECT_EQ(drive[0].wd1770.current_track, 40);
    for (const auto& [name, value] : settings)
        EXPECT_EQ(resources_get_int(name), value) << name;
    EXPECT_EQ(drive[0].clock_frequency, clock);
}

TEST(DriveSnapshot, ARestoredSurfaceBelongsToNoFile) {
    const std::string disk = make_disk("disk.g64", {}, DISK_IMAGE_TYPE_G64);
    const bytes_t before = read_file(disk);
    test_drive_boot(DRIVE_TYPE_1541, {"-8", disk});
    const disk_image_t& image = *drive[0].image;
    ASSERT_TRUE(machine_read_snapshot(save({.disks = true})));
    EXPECT_EQ(image.gcr, nullptr);

    write_sector(3, 0, patterned_bytes(256));
    EXPECT_EQ(read_sector(18, 0).at(0xA2), 'I');
    EXPECT_EQ(read_sector(3, 0), patterned_bytes(256));
    file_system_detach_disk(8);
    EXPECT_EQ(read_file(disk), before);
}

TEST(DriveSnapshot, AD81TravelsInItAndComesBackAsAPrivateFile) {
    namespace fs = std::filesystem;
    const std::string disk = make_disk("disk.d81", {file_to_load()}, DISK_IMAGE_TYPE_D81);
    test_drive_boot(DRIVE_TYPE_1581, {"-8", disk});
    test_drive_call("put $4001,CLK_OUT\n put $4003,$1a\n rts");
    const std::string name = save({.disks = true});
    test_drive_call("put $4001,DATA_OUT\n rts");

    ASSERT_TRUE(machine_read_snapshot(name));
    const std::string copy = file_system_get_disk_name(8).value();
    EXPECT_NE(copy, disk);
    EXPECT_EQ(read_file(copy), read_file(disk));
    EXPECT_EQ(fs::status(copy).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(test_drive_peek(0x4001, 1), bytes_t{0x0C}) << "CLK is low again, and DATA is not";
    file_system_detach_disk(8);
    EXPECT_FALSE(fs::exists(copy));

    EXPECT_FALSE(read_changed(name, "IMAGE0", 0, {lo(8250), hi(8250)})) << "too few sectors";
    EXPECT_FALSE(read_changed(name, "IMAGE0", 0, {lo(1541), hi(1541)}));
    EXPECT_THAT(log_text(), HasSubstr("Snapshot of disk image unknown (type 1541)"));
    EXPECT_FALSE(file_system_get_disk_name(8));
}

class ProtectedD81 : public testing::TestWithParam<drive_type_t> {};

/// Put into a 1581, or into a 1541 that then becomes one.
TEST_P(ProtectedD81, ComesBackFromASnapshotWriteProtected) {
    namespace fs = std::filesystem;
    const std::string disk = make_disk("disk.d81", {file_to_load()}, DISK_IMAGE_TYPE_D81);
    fs::permissions(disk, fs::perms::owner_read);
    test_drive_boot(GetParam(), {"-8", disk});
    ASSERT_TRUE(resources_set_value("Drive8Type", DRIVE_TYPE_1581));
    const std::string name = write_file("protected.ysf", read_file(save({.disks = true})));

    ASSERT_TRUE(machine_read_snapshot(name));
    const std::string copy = file_system_get_disk_name(8).value();
    EXPECT_NE(copy, disk);
    EXPECT_EQ(fs::status(copy).permissions(), fs::perms::owner_read);
    ASSERT_NE(drive[0].controller_image(), nullptr);
    EXPECT_TRUE(drive[0].controller_image()->read_only);
    expect_same_modules(name, save({.disks = true}));
}

INSTANTIATE_TEST_SUITE_P(Models, ProtectedD81, testing::Values(DRIVE_TYPE_1581, DRIVE_TYPE_1541),
                         testing::PrintToStringParamName());

// A 1571's port shows byte ready as the snapshot stored it, whatever the drive showed before.
TEST(DriveSnapshot, A1571ShowsTheStoredByteReadyOnItsPort) {
    test_drive_boot(DRIVE_TYPE_1571);
    const std::string name = save();
    constexpr int byte_ready_offset = 4 + 12;
    for (const int stored : {1, 0, 1}) {
        ASSERT_TRUE(read_changed(name, "DRIVE", byte_ready_offset, {u8(stored)}));
        EXPECT_EQ(test_drive_call("lda VIA1+PRA_QUIET\n and #NO_BYTE_READY\n note\n rts"),
                  bytes_t{u8(stored != 0 ? 0 : 0x80)})
            << stored;
    }
}

TEST(DriveSnapshot, TheIeeeControllerStopsAndGoesOnWithItsDrive) {
    test_drive_boot(DRIVE_TYPE_8050);
    test_drive_load(R"(
        put IRQ_HANDLER,<tick
        put IRQ_HANDLER+1,>tick
        put $029c,0
        ldy #0
masked: dey
        bne masked
        sty $1000
        cli
wait:   bne wait
        beq wait
tick:   lda $1000
        beq tick
        note
        pla
        pla
        pla
        rts)");
    test_drive_run(200);
    const std::string ieee = write_file("ieee.ysf", read_file(save()));
    ASSERT_TRUE(resources_set_value("Drive8Type", 1541));
    test_drive_run(5000);
    const std::string serial = save();

    ASSERT_TRUE(machine_read_snapshot(ieee));
    EXPECT_EQ(test_drive_finish(), bytes_t{1}) << "the pending interrupt, and the next step";
    ASSERT_TRUE(machine_read_snapshot(serial));
    test_drive_poke(0x100, {0});
    test_drive_run(50000);
    EXPECT_EQ(test_drive_peek(0x100, 1), bytes_t{0});
}

// A unit of these models resets its controller into the handshake, and the controller never goes
// back to idle, which is the one state that has no module.
TEST(DriveSnapshot, EverySnapshotOfAnIeeeUnitHoldsItsController) {
    constexpr int fdc_data_size = 8;
    test_drive_boot(DRIVE_TYPE_8050);
    for (const int type : {DRIVE_TYPE_2031, DRIVE_TYPE_1001, DRIVE_TYPE_8250}) {
        ASSERT_TRUE(resources_set_value("Drive8Type", type));
        // Before the processor has taken the reset that the new type waits for ...
        EXPECT_EQ(module_size(save(), "FDC0"), drive_model(type).has_riots() ? fdc_data_size : -1)
            << type;
        // ... and long after.
        test_drive_run(100000);
        EXPECT_EQ(module_size(save(), "FDC0"), drive_model(type).has_riots() ? fdc_data_size : -1)
            << type;
    }
}

// A timer's interrupt that the processor has masked stays asserted, and a snapshot keeps the cycle
// in which it was raised, on which the moment that it is taken after a CLI depends. (The VIAs' is
// shown by the whole machine's exact run.)
TEST(DriveSnapshot, AHeldRiotInterruptKeepsTheCycleInWhichItWasRaised) {
    test_drive_boot(DRIVE_TYPE_1001);
    // The second RIOT's timer, counting every cycle, with its interrupt enabled.
    test_drive_load("put $029c,16\nidle: jmp idle");
    test_drive_run(1000);
    const cpu_int_status_t& status = drive[0].cpu.int_status;
    ASSERT_TRUE(status.irq_sources.any());
    const clk_t raised = status.irq_clk;
    const std::string name = save();
    test_drive_run(1000);
    ASSERT_TRUE(machine_read_snapshot(name));
    EXPECT_EQ(status.irq_clk, raised);
}

TEST(DriveSnapshot, ATypeNeedsItsRomHereOrInTheFile) {
    test_machine_boot({"-truedrive", "-dos1541", test_rom("dos")});
    constexpr int type_offset = 4 + 42;
    const bytes_t type_1541ii = {lo(1542), hi(1542)};
    EXPECT_FALSE(read_changed(save(), "DRIVE", type_offset, type_1541ii));
    EXPECT_EQ(resources_get_int("Drive8Type"), 1541);
    EXPECT_TRUE(read_changed(save({.roms = true}), "DRIVE", type_offset, type_1541ii));
    EXPECT_EQ(resources_get_int("Drive8Type"), 1542);
    EXPECT_TRUE(drive_is_enabled(8));
}

TEST(DriveSnapshot, OneThatWasTakenWithoutRomsCanBeReadWithoutThem) {
    test_machine_boot({"-truedrive"});
    EXPECT_TRUE(machine_read_snapshot(save({.roms = true, .disks = true})));
    EXPECT_EQ(resources_get_int("DriveTrueEmulation"), 0);
}

} // namespace
