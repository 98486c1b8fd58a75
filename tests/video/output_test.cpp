// From the frame buffer to the window: sizes, the line cache and the update area.
#include "beam.h"

#include "frontend/canvas.h"
#include "host/window.h"
#include "services/resources.h"
#include "support/test_window.h"
#include "video/vicii/colors.h"

#include <gtest/gtest.h>

#include <random>

namespace {

/// Checks that the window shows the frame buffer from this place on, and black beyond its edges.
testing::AssertionResult window_shows(int left, int top) {
    const palette_t palette = vic_ii_compute_palette({});
    const frame_buffer_t& buffer = vic_ii_frame_buffer();
    for (int y = 0; y < test_window.height; ++y) {
        for (int x = 0; x < test_window.width; ++x) {
            const int column = left + x;
            const int row = top + y;
            // A window larger than the buffer reaches past its edges. Entry 0, black, is expected
            // there, and the buffer is not indexed.
            const bool inside =
                column >= 0 && column < buffer.width && row >= 0 && row < buffer.height;
            const palette_entry_t& color =
                palette.entries[inside ? buffer.data[row * buffer.width + column] : 0];
            if (test_window.rgb(x, y) != u32(color.red << 16 | color.green << 8 | color.blue))
                return testing::AssertionFailure() << "another colour at " << x << ", " << y;
        }
    }
    return testing::AssertionSuccess();
}

TEST(VicOutput, DoubleSizeDoublesEachPixelAndDoubleScanEachLine) {
    start_picture({"-dsize"});
    poke({{0x0400, 1}, {0xd800, 1}, {0x2008, 0xa0}});
    show_sprite(0, 28, 50, 2, 0x800000);
    finish_frame();
    EXPECT_EQ(std::pair(test_window.width, test_window.height), std::pair(768, 542));
    EXPECT_EQ(pixels(102, 62, 14), "EE116611662266");
    // The second line of a pair stays black without double scan.
    EXPECT_EQ(stretches(103), "0*768");
    EXPECT_TRUE(window_shows(0, 32));

    resources_set_value("DoubleScan", 1);
    finish_frame();
    EXPECT_EQ(stretches(103), stretches(102));
    EXPECT_EQ(stretches(33), "E*768");
    EXPECT_TRUE(window_shows(0, 32));

    resources_set_value("DoubleSize", 0);
    finish_frame();
    EXPECT_EQ(std::pair(test_window.width, test_window.height), std::pair(384, 271));
    EXPECT_EQ(pixels(51, 31, 7), "E161626");
    EXPECT_TRUE(window_shows(0, 16));
}

TEST(VicOutput, AResizedWindowKeepsTheGraphicsInItsMiddle) {
    // The graphics are 320 by 200 at 32, 51, with even margins: 340 by 220 begins at 32 - 10 = 22
    // and 51 - 10 = 41. A window smaller than the graphics begins at their corner, and one wider
    // than the buffer gets black on both sides: (384 - 501) / 2 = -58.
    const struct {
        int width, height, left, top;
    } cases[] = {
        {340, 220, 22, 41},   {100, 100, 32, 51}, {384, 305, 0, 0},
        {501, 400, -58, -44}, {384, 250, 0, 26},  {1, 1, 32, 51},
    };
    start_picture();
    show_sprite(0, 30, 50, 1);
    for (const auto& c : cases) {
        window_resize(c.width, c.height);
        canvas_window_resized(c.width, c.height);
        finish_frame();
        EXPECT_EQ(stretches(51), "E*32 6*6 1*24 6*290 E*32");
        EXPECT_TRUE(window_shows(c.left, c.top)) << c.width << " by " << c.height;
    }
}

TEST(VicOutput, OnlyChangedLinesGoToTheWindow) {
    start_picture();
    const int updates = test_window.updates;
    finish_frame();
    EXPECT_EQ(test_window.updates, updates);

    poke({{0x0400 + 80, 1}, {0x2008, 0xff}});
    finish_frame();
    EXPECT_EQ(test_window.last_update.y, 67 - 16);
    EXPECT_EQ(test_window.last_update.height, 8);
}

TEST(VicOutput, ASkippedFrameDrawsNothingButKeepsTheWrites) {
    start_picture();
    resources_set_value("RefreshRate", 2);
    finish_frame();
    poke_at(30, 30, 0xd020, 2);
    finish_frame();
    EXPECT_EQ(stretches(40), border_line);
    finish_frame();
    EXPECT_EQ(stretches(20), "2*384");
}

TEST(VicOutput, ConsoleModeHasNeitherWindowNorPicture) {
    test_machine_boot({"-console", "-dsize", "-palette", "none"});
    resources_set_value("DoubleSize", 0);
    poke_at(100, 30, 0xd020, 2);
    finish_frame();
    EXPECT_FALSE(test_window.is_open);
    EXPECT_TRUE(vic_ii_frame_buffer().data.empty());
    EXPECT_EQ(log_text().find("palette"), std::string::npos);
}

TEST(VicOutput, ThePsidPlayerHasABlackWindow) {
    test_machine_start({"-psid"});
    poke(0xd020, 1);
    finish_frame();
    ASSERT_TRUE(test_window.is_open);
    EXPECT_EQ(test_window.pixels, std::vector(384 * 271, window_black));
}

TEST(VicOutput, TheLineCacheNoticesEveryRegister) {
    start_busy_picture();
    for (int address = 0xd000; address < 0xd02f; ++address) {
        const int old_value = vic_ii_peek(u16(address));
        // Flips bits 0 and 3: both count in a colour register, and in $D011 and $D016 they change
        // the scrolling and the size of the display window.
        poke(address, old_value ^ 0x09);
        finish_frame();
        // A copy, as the next frame is drawn over it. Had the cache missed the change, its old
        // lines would differ from the full redraw.
        const std::vector<uint8_t> cached = vic_ii_frame_buffer().data;
        resources_set_value("VideoCache", 1); // This empties it.
        finish_frame();
        EXPECT_EQ(vic_ii_frame_buffer().data, cached) << std::hex << address;
        poke(address, old_value);
        finish_frame();
    }
}

/// What a program could see of a frame, and what the user does.
struct frame_t {
    std::vector<uint8_t> picture;
    // The beam's cycle after each write, which shows when stolen cycles carried the clock further,
    // then the two collision registers.
    std::vector<int> seen;

    bool operator==(const frame_t&) const = default;
};

/// From a fixed state, makes random writes at random moments. Some frames get many and some few, so
/// that most lines come from the cache at times.
std::vector<frame_t> random_frames(unsigned seed) {
    // The seed fixes the whole sequence, so both runs of a seed make the same writes.
    std::mt19937 random(seed);
    const auto below = [&](int limit) { return static_cast<int>(random() % limit); };
    const auto random_address = [&] {
        const int choices[] = {0xd000 + below(0x2f),   0xd000 + below(0x2f),  0xd011, 0xd016,
                               0x0400 + below(0x3c00), 0xd800 + below(0x400), 0x3fff, 0xdd00};
        return choices[below(std::size(choices))];
    };

    // Sprites start switched off. $D018 gets $18, which puts the matrix at $0400 and the
    // characters at $2000, within the random RAM.
    for (int reg = 0; reg < 0x2f; ++reg)
        poke(0xd000 + reg, reg == 0x11 ? 0x1b : reg == 0x15 ? 0 : reg);
    for (int address = 0x0400; address < 0x4000; ++address)
        mem_ram[address] = u8(random());
    fill(0xd800, 0x400, 9);
    poke(0xdd00, 3);
    for (int i = 0; i < 3; ++i)
        finish_frame();
    // Reading clears the collisions gathered so far, which would otherwise show in the first
    // frame.
    mem_read(0xd01e);
    mem_read(0xd01f);

    std::vector<frame_t> frames(60);
    for (frame_t& frame : frames) {
        // About seven frames in eight get 0 to 3 writes. With 0 the loop is not entered, nor its
        // division by `writes`.
        const int writes = below(8) ? below(4) : 400;
        const clk_t start = maincpu_clk;
        for (int i = 0; i < writes; ++i) {
            // Each write has its own slice of 19000 cycles, 47.5 of them when there are 400, so
            // the moments are in order and their targets lie before the frame's end at 19656.
            advance_to(start + (i * 19000 + below(19000)) / writes);
            const int address = random_address();
            poke(address, below(256) | (address == 0xd011 && below(8) ? 0x10 : 0));
            frame.seen.push_back(beam_cycle());
        }
        advance_to(start - start % C64_PAL_CYCLES_PER_RFSH + C64_PAL_CYCLES_PER_RFSH + 30);
        frame.picture = vic_ii_frame_buffer().data;
        frame.seen.insert(frame.seen.end(), {mem_read(0xd01e), mem_read(0xd01f)});
    }
    return frames;
}

TEST(VicOutput, TheLineCacheChangesNothingUnderRandomWrites) {
    start_picture();
    // Makes the bank bits outputs, so that random stores to $DD00 can switch the bank.
    poke(0xdd02, 3);
    for (const unsigned seed : {1, 2, 3}) {
        resources_set_value("VideoCache", 1);
        const std::vector<frame_t> cached = random_frames(seed);
        // The comparison below covers only the frame buffer; this checks that the changed lines
        // reached the window as well.
        EXPECT_TRUE(window_shows(0, 16));
        resources_set_value("VideoCache", 0);
        const std::vector<frame_t> uncached = random_frames(seed);
        for (size_t i = 0; i < cached.size(); ++i)
            ASSERT_TRUE(cached[i] == uncached[i]) << "frame " << i << " of seed " << seed;
    }
}

} // namespace
