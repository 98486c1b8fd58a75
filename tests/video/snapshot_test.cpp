#include "beam.h"

#include "services/snapshot.h"
#include "support/test_window.h"

#include <gmock/gmock.h>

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

} // namespace
