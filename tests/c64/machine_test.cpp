// The board as a whole: booting, RESTORE, the clock's rebase and snapshots.

#include "c64/machine.h"
#include "machine/rom.h"
#include "services/bytes.h"
#include "services/resources.h"
#include "services/snapshot.h"
#include "support/build_paths.h"
#include "support/test_machine.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace {

using testing::HasSubstr;

/// Keeps both CIAs, the raster interrupt and a sprite busy, and stirs what it sees of their timing
/// into $F0-$FF, so that a single cycle gained or lost anywhere shows there.
constexpr char sensitive_program[] = R"(
        handlers irq,nmi
        lda #5
        sta $dc05
        lda #11
        sta $dd05
        lda #$81
        sta $dc0d
        sta $dd0d
        sta $d01a
        sta $d015
        sta $d001
        sta $dc08
        lda #$11
        sta $dc0e
        sta $dd0e
        sta $dc0f
stir:   lda $dc04
        adc $d012
        adc $dd04
        adc $dc06
        adc $dc08
        eor $f0,x
        rol
        sta $f0,x
        dex
        bpl stir
        ldx #11
        bne stir

irq:    lda $dc04
        adc $fc
        sta $fc
        inc $fd
        lda $dc0d
        asl $d019
        jmp IRQ_EXIT

nmi:    inc $fe
        bit $dd0d
        rti)";

// The extra 1234 cycles are 19 lines and 37 cycles, so that the machine is left at an odd place
// within a frame and a line, with timers, interrupts and the sprite all under way.
void start_sensitive_program(const std::vector<std::string>& options = {"-console"}) {
    test_machine_boot(options);
    test_machine_load(sensitive_program);
    test_machine_run(3 * C64_PAL_CYCLES_PER_RFSH + 1234);
}

// Runs for about five frames. The accumulator is included because it may hold a value that the
// program has not yet stored. The clock is left out on purpose, since runs with differently based
// clocks must compare equal. The machine is left at the end of the run, so a caller that wants to
// repeat it must read a snapshot first.
bytes_t outcome_of_running_on() {
    maincpu_run(100'000);
    bytes_t outcome = test_machine_peek(0xF0, 16);
    outcome.push_back(maincpu_regs.a);
    return outcome;
}

// A requested reset shows in the pending bits before the CPU runs to take it, so this must be
// asked before the machine goes on.
bool reset_requested() {
    return (maincpu_int_status.global_pending_int & IK_RESET) != 0;
}

TEST(Board, TheFreeRomsBootAndTakeTypedText) {
    test_machine_boot({"-keybuf", "PRINT \"HELLO\"\\0d"}, test_roms_t::free);
    // The line breaks on both sides keep the typed command from matching, as HELLO stands between
    // quotes there. Only the line that PRINT has written ends the wait.
    test_machine_run_until_screen("\nHELLO\n");
}

TEST(Board, AHeldRestoreKeyGivesOneNmi) {
    test_machine_boot();
    test_machine_call(R"(
        lda #<nmi
        sta NMI_VECTOR
        lda #>nmi
        sta NMI_VECTOR+1
        rts
nmi:    inc $02
        rti)");
    // The count rises only when the key goes down after having been up: holding it for a second
    // frame adds nothing, nor does letting go. The handler counts in $02, which this program does
    // not clear, so the test relies on its being 0 after booting.
    const std::pair<bool, int> steps[] = {{true, 1}, {true, 1}, {false, 1}, {true, 2}};
    for (const auto& [pressed, count] : steps) {
        machine_set_restore_key(pressed);
        test_machine_run_frames(1);
        EXPECT_EQ(mem_ram[0x02], count);
    }
}

TEST(Board, NoProgramCanSeeTheClockBeingRebased) {
    start_sensitive_program();
    // Takes the clock past the number of frames that the guard leaves on it, so that a rebase has
    // something to subtract.
    test_machine_run_frames(56);
    const std::string file = scratch_path("start.ysf");
    ASSERT_TRUE(machine_write_snapshot(file));
    // The undisturbed run also starts from a snapshot just read, which leaves the guard's limit as
    // the one difference between the two runs.
    ASSERT_TRUE(machine_read_snapshot(file));
    const clk_t start = maincpu_clk;
    const bytes_t undisturbed = outcome_of_running_on();
    const clk_t end = maincpu_clk;

    // The guard leaves some 54 frames on the clock, so with this limit it acts every few frames.
    ASSERT_TRUE(machine_read_snapshot(file));
    // The run lasts some five frames, so a limit two frames ahead is sure to be crossed within it.
    maincpu_clk_guard.clk_limit = start + 2 * C64_PAL_CYCLES_PER_RFSH;
    EXPECT_EQ(outcome_of_running_on(), undisturbed);
    // Both runs took the same number of cycles from the same clock, so a lower end shows that the
    // rebase did take place.
    EXPECT_LT(maincpu_clk, end);
}

TEST(Board, ARunAcrossTheTopOfTheClockIsLikeAnyOther) {
    start_sensitive_program();
    const std::string file = scratch_path("start.ysf");
    ASSERT_TRUE(machine_write_snapshot(file));
    // Must be worked out before the run, while the clock is still the one in the snapshot. Whole
    // frames keep the beam where it was, as its position is the clock modulo a frame. Leaving out
    // two puts the new clock between two and three frames below the limit, which a run of five
    // frames then crosses.
    const clk_t whole_frames = (clk_guard_limit - maincpu_clk) / C64_PAL_CYCLES_PER_RFSH - 2;
    const bytes_t early = outcome_of_running_on();

    // Only the CPU's module holds absolute clocks: its own and three of the interrupt logic.
    snapshot_t snapshot = snapshot_open(file, "C64").value();
    const size_t payload = snapshot_module_open(snapshot, "MAINCPU").value().position;
    // All four clocks move by the same amount, so that the distances between the CPU's clock and
    // those of its interrupts stay as they were.
    for (const size_t field : {payload, payload + 15, payload + 19, payload + 27}) {
        put_le32(snapshot.data, field,
                 get_le32(snapshot.data, field) + whole_frames * C64_PAL_CYCLES_PER_RFSH);
    }
    ASSERT_TRUE(machine_read_snapshot(write_file(file, snapshot.data)));
    const clk_t start = maincpu_clk;
    EXPECT_EQ(outcome_of_running_on(), early);
    EXPECT_LT(maincpu_clk, start);
}

// ---- Snapshots ----

struct MachineSnapshot : testing::Test {
    const std::string file = scratch_path("machine.ysf");

    /// Writes the snapshot, and lets `damage` change the file's bytes, given one of its modules.
    void write_damaged(const char* module_name,
                       const std::function<void(bytes_t&, const snapshot_module_t&)>& damage) {
        // The ROMs are included so that "C64ROM" can be named as well. A module that is not in the
        // file would make value() throw.
        ASSERT_TRUE(machine_write_snapshot(file, {.roms = true}));
        snapshot_t snapshot = snapshot_open(file, "C64").value();
        damage(snapshot.data, snapshot_module_open(snapshot, module_name).value());
        write_file(file, snapshot.data);
    }
};

// A module's header ends in its two version bytes and its size.
constexpr size_t minor_version_back = 5;
// The payload follows the size directly, so in a header of 22 bytes the size takes bytes 18 to 21
// and the minor version is byte 17.
constexpr size_t size_back = 4;

// Lowers the size along with the data, so that the modules behind this one are still found and
// only its own payload is a byte short. Afterwards `m.end` no longer fits the data, so other
// changes have to come first.
void shorten(bytes_t& data, const snapshot_module_t& m) {
    put_le32(data, m.position - size_back, get_le32(data, m.position - size_back) - 1);
    data.erase(data.begin() + static_cast<ptrdiff_t>(m.end) - 1);
}

// The major version stays as it is, so a reader that compares only that one would accept the
// module.
void make_newer(bytes_t& data, const snapshot_module_t& m) {
    data[m.position - minor_version_back] = 1;
}

TEST_F(MachineSnapshot, ARunGoesOnFromASnapshotAsItDidTheFirstTime) {
    start_sensitive_program();
    ASSERT_TRUE(machine_write_snapshot(file));
    const bytes_t first = outcome_of_running_on();

    // Puts the machine into a different state first, so that anything the snapshot fails to bring
    // back shows in the outcome.
    machine_powerup();
    test_machine_run_frames(1);
    ASSERT_TRUE(machine_read_snapshot(file));
    EXPECT_EQ(maincpu_rmw_flag, 0);
    EXPECT_EQ(outcome_of_running_on(), first);
}

TEST_F(MachineSnapshot, CpuAndMemoryModulesHaveTheirLayouts) {
    test_machine_boot();
    maincpu_regs = {.pc = 0x1234, .a = 1, .x = 2, .y = 3, .sp = 4};
    maincpu_regs.set_status(0x83);
    mem_exrom = true;
    ASSERT_TRUE(machine_write_snapshot(file));
    snapshot_t snapshot = snapshot_open(file, "C64").value();
    const auto payload = [&](const char* name) {
        const snapshot_module_t m = snapshot_module_open(snapshot, name).value();
        return std::span(snapshot.data).subspan(m.position, m.remaining());
    };

    ASSERT_EQ(payload("MAINCPU").size(), 31U);
    EXPECT_EQ(get_le32(payload("MAINCPU"), 0), maincpu_clk);
    // The order is A, X, Y, SP, the program counter with its low byte first, and the status, in
    // which bit 5 is always set: $83 is saved as $A3.
    EXPECT_THAT(payload("MAINCPU").subspan(4, 7),
                testing::ElementsAre(1, 2, 3, 4, 0x34, 0x12, 0xA3));
    // Four bytes stand before the 64 KB: the port's data and direction, EXROM and GAME. The RAM
    // follows, and its first two bytes repeat the port in the order of the addresses, direction
    // first.
    ASSERT_EQ(payload("C64MEM").size(), 0x10004U);
    EXPECT_THAT(payload("C64MEM").first(6), testing::ElementsAre(0x37, 0x2F, 1, 0, 0x2F, 0x37));
    EXPECT_FALSE(snapshot_module_open(snapshot, "C64ROM"));
}

TEST_F(MachineSnapshot, RomsTravelWithoutTheirTrapsAndWholeOrNotAtAll) {
    test_machine_boot();
    const auto trapped_kernal = mem_kernal_rom;
    write_damaged("C64ROM", [](bytes_t& data, const snapshot_module_t& m) {
        EXPECT_TRUE(std::ranges::equal(std::span(data).subspan(m.position, 0x2000),
                                       read_file(test_rom("kernal"))));
        data[m.end - 1] = 0x5A;
    });
    // Saving had to hide the traps to write the plain ROM, and they must be back in memory
    // afterwards.
    EXPECT_EQ(mem_kernal_rom, trapped_kernal);

    // Spoils the whole ROM, so that the next comparison passes only if the load has both restored
    // it and set the traps again.
    mem_kernal_rom.fill(0xEA);
    ASSERT_TRUE(machine_read_snapshot(file));
    EXPECT_EQ(mem_kernal_rom, trapped_kernal);
    EXPECT_EQ(mem_chargen_rom.back(), 0x5A);

    write_damaged("C64ROM", [](bytes_t& data, const snapshot_module_t& m) {
        // The changed first byte would show in the kernal if the loader copied it before noticing
        // that the module's end is missing.
        data[m.position] ^= 0xFF;
        shorten(data, m);
    });
    EXPECT_FALSE(machine_read_snapshot(file));
    EXPECT_EQ(mem_kernal_rom, trapped_kernal);
    EXPECT_EQ(resources_get_int("VirtualDevices"), 1);
}

TEST_F(MachineSnapshot, ADamagedFileIsRefusedAndTheProgramRunsOnAsItWas) {
    // The change to the file's version counts back from the first module, MAINCPU: over the 16
    // bytes of the machine's name to the minor version. Overwriting the first letter of C64MEM
    // makes that module impossible to find by its name.
    const std::pair<const char*, void (*)(bytes_t&, const snapshot_module_t&)> damages[] = {
        {"MAINCPU", shorten},
        {"MAINCPU", [](bytes_t& data, const auto& m) { put_le32(data, m.position, 0xFFF09990); }},
        // The file's version stands before the machine's name.
        {"MAINCPU", [](bytes_t& data, const auto& m) { data[m.start - 17] = 1; }},
        {"C64MEM", shorten},
        {"C64MEM", make_newer},
        {"C64MEM", [](bytes_t& data, const auto& m) { data[m.start] = 'X'; }},
        {"C64ROM", make_newer},
        {"REU1764", shorten},
        {"CIA2", shorten},
        {"SID", shorten},
        {"VIC-II", shorten},
    };
    // The REU is switched on so that its module is in the file and can be damaged too.
    start_sensitive_program({"-console", "-reu"});
    ASSERT_TRUE(machine_write_snapshot(file, {.roms = true}));
    const bytes_t before = read_file(file);
    const bytes_t running_on = outcome_of_running_on();
    ASSERT_TRUE(machine_read_snapshot(file));

    const std::string now = scratch_path("now.ysf");
    for (const auto& [module_name, damage] : damages) {
        SCOPED_TRACE(module_name);
        // Each file is written from the machine as the refusals before it have left it, so a
        // change that slips through stays and is caught by the comparison below.
        write_damaged(module_name, damage);
        EXPECT_FALSE(machine_read_snapshot(file));
        EXPECT_EQ(maincpu_rmw_flag, 0);
        EXPECT_FALSE(reset_requested());
        ASSERT_TRUE(machine_write_snapshot(now, {.roms = true}));
        // Comparing whole files covers every module at once, including those that were read before
        // the damaged one was reached and had to be put back.
        EXPECT_EQ(read_file(now), before);
    }
    EXPECT_EQ(outcome_of_running_on(), running_on);
    EXPECT_THAT(log_text(),
                HasSubstr("C64: Error: Snapshot version (1.1) not valid: expecting 1.0."));
    EXPECT_THAT(log_text(),
                HasSubstr("C64MEM: Error: Snapshot module version (0.1) newer than 0.0."));

    EXPECT_FALSE(machine_read_snapshot(write_text("text", "no snapshot")));
    EXPECT_FALSE(reset_requested());
}

TEST_F(MachineSnapshot, EveryTruncationIsRefusedAndTheProgramRunsOn) {
    start_sensitive_program();
    ASSERT_TRUE(machine_write_snapshot(file));
    const bytes_t whole = read_file(file);
    const bytes_t running_on = outcome_of_running_on();
    ASSERT_TRUE(machine_read_snapshot(file));

    // Every cut, but within the memory's 64 KB only every so many bytes.
    snapshot_t snapshot = snapshot_open(file, "C64").value();
    const snapshot_module_t ram = snapshot_module_open(snapshot, "C64MEM").value();
    constexpr size_t ram_stride = 61;
    const auto step = [&](size_t size) {
        // Cuts within eight bytes of either end of the module's payload are all tried. The stride
        // is added before comparing with the end, so that the last long step cannot jump into
        // those final bytes. It brings the 65540 cuts down to about 1100.
        const bool within_ram = size > ram.position + 8 && size + ram_stride < ram.end - 8;
        return within_ram ? ram_stride : 1;
    };
    // Stops one byte short of the whole file, which would load.
    for (size_t size = 0; size < whole.size(); size += step(size))
        ASSERT_FALSE(machine_read_snapshot(write_file("cut.ysf", std::span(whole).first(size))));
    EXPECT_FALSE(reset_requested());
    ASSERT_TRUE(machine_write_snapshot(file));
    EXPECT_EQ(read_file(file), whole);
    EXPECT_EQ(outcome_of_running_on(), running_on);
}

TEST_F(MachineSnapshot, AnyNonzeroByteAssertsACartridgeLine) {
    test_machine_boot();
    // Byte 3 is GAME. A reader that looked only at bit 0 would take $FE for 0. With GAME asserted
    // and EXROM not, nothing answers at $A000, and it reads as $55.
    write_damaged("C64MEM", [](bytes_t& data, const auto& m) { data[m.position + 3] = 0xFE; });
    ASSERT_TRUE(machine_read_snapshot(file));
    EXPECT_EQ(mem_read(0xA000), 0x55) << "Ultimax mode";
}

TEST_F(MachineSnapshot, AFullDiskOrAReadOnlyFolderFailsTheSaveAndKeepsTheOlderFile) {
    test_machine_boot();
    write_text(file, "older");
    {
        // The memory's module alone takes $10004 bytes, so the disk fills up part of the way
        // through the save. The braces end the object's life before the older file is read back.
        const full_disk_t full(0x10000);
        EXPECT_FALSE(machine_write_snapshot(file));
    }
    EXPECT_EQ(read_text(file), "older");

    const std::string locked = write_text("locked/machine.ysf", "older");
    {
        const read_only_folder_t folder("locked");
        EXPECT_FALSE(machine_write_snapshot(locked));
    }
    EXPECT_EQ(read_text(locked), "older");
    // One entry means that the failed save has left no partial file beside the older one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch_path("locked")), {}), 1);
}

} // namespace
