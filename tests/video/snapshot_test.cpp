#include "beam.h"

#include "c64/machine.h"
#include "machine/upcalls.h"
#include "services/snapshot.h"
#include "support/test_window.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <set>

namespace {

using testing::HasSubstr;

// Offsets into the module's 1223 bytes.
constexpr size_t module_size = 1223;
constexpr size_t cbuf = 3, color_ram = 43, next_visible = 1111, ram_offset = 1112, cycle = 1116,
                 line = 1117, regs = 1119, vbank = 1186, vc = 1188, vcbase = 1191, sprites = 1194,
                 fetch_distance = 1218, fetch_state = 1222;

snapshot_t save() {
    snapshot_t snapshot = snapshot_create("", {1, 0}, "C64");
    EXPECT_TRUE(vic_ii_write_snapshot_module(snapshot));
    snapshot.writing = false;
    return snapshot;
}

std::span<uint8_t> fields(snapshot_t& snapshot) {
    return std::span(snapshot.data).last(module_size);
}

bool load(snapshot_t snapshot, clk_t clock) {
    vic_ii_unset_raster_alarms();
    maincpu_clk = clock;
    return vic_ii_read_snapshot_module(snapshot);
}

TEST(VicSnapshot, TheModuleHasItsFieldsInOrder) {
    start_busy_picture();
    move_beam_to(110, 30);
    snapshot_t snapshot = save();
    EXPECT_EQ(snapshot_module_open(snapshot, "VIC-II")->remaining(), module_size);
    const std::span<const uint8_t> data = fields(snapshot);
    EXPECT_EQ(data[cbuf], 7 * 40 % 16);
    EXPECT_EQ(data[color_ram + 0x3fe], 0x0e);
    EXPECT_EQ(data[next_visible], 0x49);
    EXPECT_EQ(data[cycle], 30);
    EXPECT_EQ(get_le16(data, line), 110);
    EXPECT_EQ(data[regs + 0x16], 0x13);
    EXPECT_EQ(get_le16(data, vcbase), 7 * 40);
    EXPECT_EQ(data[sprites], 9 * 3);
    EXPECT_EQ(get_le32(data, fetch_distance), 54U - 30);
    EXPECT_EQ(data[fetch_state], 1);
}

TEST(VicSnapshot, ARestoredChipGoesOnAsTheSavedOneDid) {
    start_busy_picture();
    const std::vector<uint32_t> picture = test_window.pixels;
    const auto rest_of_frame = [] {
        std::vector<clk_t> stolen;
        for (int i = 0; i < 150; ++i) {
            advance_to(maincpu_clk + 63);
            stolen.push_back(maincpu_int_status.last_stolen_cycles_clk);
        }
        return std::tuple(stolen, stretches(104), stretches(130), stretches(180));
    };

    // Before the first row, within one, and between the fetches of two groups of sprites.
    for (const auto& [at_line, at_cycle] : {std::pair{40, 20}, {101, 30}, {101, 59}}) {
        move_beam_to(at_line, at_cycle);
        const clk_t clock = maincpu_clk;
        const cpu_int_status_t interrupts = maincpu_int_status;
        const snapshot_t snapshot = save();
        const auto expected = rest_of_frame();

        // Leave everything in another state, with changes still waiting for their line's end.
        poke_at(260, 30, 0xd020, 1);
        poke({{0xd018, 0x34}, {0xd011, 0x3c}, {0xd016, 0}, {0xd021, 1}, {0xd000, 0}, {0xd019, 1}});
        maincpu_int_status = interrupts;
        set_irq(maincpu_int_status, VIC_II_IRQ_SOURCE, false, clock);

        ASSERT_TRUE(load(snapshot, clock));
        EXPECT_TRUE(irq_is_held());
        EXPECT_EQ(rest_of_frame(), expected) << at_line << ", " << at_cycle;
        finish_frame();
        finish_frame();
        EXPECT_TRUE(test_window.pixels == picture) << at_line << ", " << at_cycle;
    }
}

TEST(VicSnapshot, ImpossibleValuesAreRefused) {
    const struct {
        size_t offset;
        uint8_t value;
        const char* message;
    } cases[] = {
        {cycle, 31, "Error: Not matching raster cycle (31) in snapshot; should be 30."},
        {line, 7, "Error: VIC-II: Not matching raster line (7) in snapshot; should be 0."},
        {ram_offset, 1, ""},
        {vbank + 1, 0x20, ""},
        {fetch_state, 3, ""},
        {fetch_distance + 1, 0x50, ""},
        {fetch_distance + 3, 0x80, ""},
    };
    start_picture();
    const snapshot_t good = save();
    for (const auto& c : cases) {
        snapshot_t bad = good;
        fields(bad)[c.offset] = c.value;
        EXPECT_FALSE(load(bad, maincpu_clk)) << c.offset;
        EXPECT_THAT(log_text(), HasSubstr(c.message));
    }

    snapshot_t newer = snapshot_create("", {1, 0}, "C64");
    snapshot_module_t m = snapshot_module_create(newer, "VIC-II", {1, 1});
    snapshot_module_close(m);
    newer.writing = false;
    EXPECT_FALSE(load(newer, maincpu_clk));
    EXPECT_THAT(log_text(), HasSubstr("Snapshot module version (1.1) newer than 1.0."));
    EXPECT_TRUE(load(good, maincpu_clk));
}

TEST(VicSnapshot, OverlongValuesAreCutAndAStraySpriteFetchIsDropped) {
    start_busy_picture();
    move_beam_to(101, 30);
    snapshot_t snapshot = save();
    const std::span<uint8_t> data = fields(snapshot);
    for (const size_t offset :
         {cbuf, color_ram + 400, regs + 0x20, regs + 0x27, vc + 1, vcbase + 1})
        data[offset] |= 0xf0;
    data[sprites] |= 0xc0;
    data[fetch_state] = 2;
    data[fetch_distance] = 1;
    const std::vector<uint32_t> picture = test_window.pixels;

    ASSERT_TRUE(load(snapshot, maincpu_clk));
    finish_frame();
    EXPECT_LT(std::ranges::max(vic_ii_frame_buffer().data), 16);
    finish_frame();
    EXPECT_TRUE(test_window.pixels == picture);
}

/// Where the CPU enters one of the handlers below, and the clock at which that line fell.
struct entry_t {
    uint16_t handler;
    clk_t clock;
    clk_t line_clk;

    bool operator==(const entry_t&) const = default;
};

std::ostream& operator<<(std::ostream& out, const entry_t& entry) {
    return out << "$" << std::hex << entry.handler << std::dec << " at " << entry.clock
               << " (line fell at " << entry.line_clk << ")";
}

/// How a snapshot is taken at an instruction boundary: by a machine stopped there before the due
/// alarms have run, as the window's commands do it in a trap after them, and in a trap that the
/// entry of an NMI (the RESTORE key's) has put off by seven cycles.
enum class taken_t { stopped, in_trap, after_nmi };

TEST(VicSnapshot, ARasterInterruptAroundTheFrameEndComesInItsCycleAfterASnapshot) {
    constexpr clk_t frame = C64_PAL_CYCLES_PER_RFSH;
    test_machine_boot();
    // Through the last and the first line of each frame the CPU runs NOPs with interrupts masked,
    // one cycle later in every other frame, and then takes the raster interrupt.
    const program_t program = test_machine_load(R"(
        sei
        handlers irq,nmi
        lda #1
        sta $d019
        sta $d01a
frame:  sei
wait:   lda $d012
        cmp #<309
        bne wait
        bit $d011
        bpl wait
        lda $02
        eor #1
        sta $02
        beq slide
slide:  repeat 170
        nop
        repend
        cli
        nop
        jmp frame
irq:    lda $d019
        sta $d019
        jmp IRQ_EXIT
nmi:    rti)");
    const uint16_t irq = program.symbols.at("irq");
    const uint16_t nmi = program.symbols.at("nmi");

    // Notes every entry into a handler up to `stop`, and hands on every instruction boundary
    // before `sweep_end` in the last and the first line of a frame.
    clk_t sweep_end = 0;
    const auto run_noting = [&](clk_t stop, const std::function<void()>& at_boundary) {
        std::vector<entry_t> entries;
        test_machine_run_until([&] {
            if (maincpu_regs.pc == irq)
                entries.push_back({irq, maincpu_clk, maincpu_int_status.irq_clk});
            if (maincpu_regs.pc == nmi)
                entries.push_back({nmi, maincpu_clk, maincpu_int_status.nmi_clk});
            if (maincpu_clk < sweep_end && (beam_line() == 311 || beam_line() == 0))
                at_boundary();
            return maincpu_clk >= stop;
        });
        return entries;
    };
    for (const int compare_line : {0, 1, 311}) {
        poke({{0xd012, lo(compare_line)}, {0xd011, 0x1b | hi(compare_line) << 7}});
        // From line 305, through two frame ends.
        test_machine_run(frame + (305 * cycles_per_line + frame - maincpu_clk % frame) % frame);
        const std::string start = scratch_path("start.ysf");
        ASSERT_TRUE(machine_write_snapshot(start));
        sweep_end = maincpu_clk + frame + 10 * cycles_per_line;

        // The straight run; and the same run writing snapshots as it goes, which changes nothing.
        std::vector<clk_t> boundaries;
        const clk_t end = sweep_end + frame + 6 * cycles_per_line;
        const std::vector<entry_t> straight =
            run_noting(end, [&] { boundaries.push_back(maincpu_clk); });
        std::set<clk_t> cycles;
        for (const clk_t clock : boundaries)
            cycles.insert(clock % frame);
        ASSERT_EQ(cycles.size(), 2U * cycles_per_line);

        struct taken_snapshot_t {
            std::string file;
            taken_t taken;
            std::vector<entry_t> straight;
        };
        std::vector<taken_snapshot_t> snapshots;
        const auto save = [&](taken_t taken, const std::vector<entry_t>& entries) {
            snapshots.push_back(
                {scratch_path("s" + std::to_string(snapshots.size())), taken, entries});
            EXPECT_TRUE(machine_write_snapshot(snapshots.back().file));
        };
        ASSERT_TRUE(machine_read_snapshot(start));
        EXPECT_EQ(run_noting(end,
                             [&] {
                                 save(taken_t::stopped, straight);
                                 interrupt_trigger_trap(maincpu_int_status, [&](uint16_t) {
                                     save(taken_t::in_trap, straight);
                                 });
                             }),
                  straight);
        // An NMI changes the run, which then goes on straight from the snapshot.
        for (const clk_t boundary : boundaries) {
            ASSERT_TRUE(machine_read_snapshot(start));
            test_machine_run(boundary - maincpu_clk);
            machine_set_restore_key(true);
            maincpu_run(1);
            machine_set_restore_key(false);
            interrupt_trigger_trap(maincpu_int_status,
                                   [&](uint16_t) { save(taken_t::after_nmi, {}); });
            snapshots.back().straight = run_noting(boundary + frame + 16 * cycles_per_line, [] {});
        }

        // Each read by a machine that has been switched off and on, and run on into the next
        // frame's raster interrupt.
        for (const taken_snapshot_t& snapshot : snapshots) {
            machine_powerup();
            test_machine_run(1000);
            ASSERT_TRUE(machine_read_snapshot(snapshot.file));
            const clk_t clock = maincpu_clk;
            const clk_t stop = clock + frame + 6 * cycles_per_line;
            std::vector<entry_t> expected;
            std::ranges::copy_if(
                snapshot.straight, std::back_inserter(expected),
                [&](const entry_t& e) { return e.clock >= clock && e.clock < stop; });
            const int at_line = beam_line(), at_cycle = beam_cycle();
            EXPECT_EQ(run_noting(stop, [] {}), expected)
                << "compare line " << compare_line << ", snapshot in line " << at_line << " cycle "
                << at_cycle << ", taken " << static_cast<int>(snapshot.taken);
            std::filesystem::remove(snapshot.file);
        }
    }
}

} // namespace
