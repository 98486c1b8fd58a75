/*
 * Copies parts of a 3 by 3 frame buffer through the canvas into a test window and reads the pixels
 * back. The shared test_window records what was opened, drawn and updated, and video_init has to
 * come before canvas_create for a canvas to exist.
 */
#include "frontend/canvas.h"
#include "support/test_window.h"
#include "video/upcalls.h"

#include <gtest/gtest.h>

namespace {

// Colour n is n in blue, so a pixel in the window tells which byte it came from.
palette_t blue_ramp() {
    palette_t palette;
    for (uint8_t n = 0; n < 10; ++n)
        palette.entries.push_back({.blue = n});
    return palette;
}

// Each pixel becomes its colour number and each row ends in a blank, so a 4 by 2 window reads like
// "0056 0000 ".
std::string picture() {
    std::string rows;
    for (int y = 0; y < test_window.height; ++y) {
        for (int x = 0; x < test_window.width; ++x)
            rows += std::to_string(test_window.rgb(x, y));
        rows += ' ';
    }
    return rows;
}

const frame_buffer_t frame_buffer{3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}};

TEST(Canvas, ARefreshIsCutToTheFrameBufferAndTheWindow) {
    video_init();
    canvas_t* canvas = canvas_create("C64", 4, 2, nullptr, blue_ramp());
    ASSERT_TRUE(canvas);

    // A start outside the buffer moves the target along: from -1, -1 with size 3 by 2, the first
    // column and row are lost, and bytes 1 and 2 land at columns 1 and 2 of row 1.
    const struct {
        int source_x, source_y, target_x, target_y, width, height;
        const char* picture;
    } cases[] = {
        {1, 1, 2, 0, 2, 1, "0056 0000 "},   {1, 2, 0, 0, 9, 9, "8900 0000 "},
        {0, 0, 2, 1, 9, 9, "0000 0012 "},   {-1, -1, 0, 0, 3, 2, "0000 0120 "},
        {0, 0, -2, -1, 3, 3, "6000 9000 "}, {0, 0, 0, 0, 0, 2, "0000 0000 "},
        {1, 1, 1, 1, -1, -1, "0000 0000 "}, {3, 0, 0, 0, 2, 2, "0000 0000 "},
        {0, 0, 0, 2, 2, 2, "0000 0000 "},
    };
    for (const auto& c : cases) {
        // Resizing also blanks the window; otherwise pixels of the previous case would show up in
        // this picture.
        canvas_resize(*canvas, 4, 2);
        canvas_refresh(*canvas, frame_buffer, c.source_x, c.source_y, c.target_x, c.target_y,
                       c.width, c.height);
        EXPECT_EQ(picture(), c.picture);
    }
    // The four cases with nothing left after cutting must not update the window. The last update
    // is from the fifth case, cut to bytes 6 and 9.
    EXPECT_EQ(test_window.updates, 5);
    const rect_t last = test_window.last_update;
    EXPECT_EQ(std::tuple(last.x, last.y, last.width, last.height), std::tuple(0, 0, 1, 2));
}

TEST(Canvas, ANewPaletteColoursLaterRefreshes) {
    video_init();
    canvas_t* canvas = canvas_create("C64", 2, 1, nullptr, blue_ramp());
    // This palette has entries 0 and 1 only, so byte 2 of the frame buffer comes out as opaque
    // black.
    canvas_set_palette(*canvas, {{{}, {.red = 0x12, .green = 0x34, .blue = 0x56}}});
    canvas_refresh(*canvas, frame_buffer, 0, 0, 0, 0, 2, 1);
    EXPECT_EQ(test_window.pixels, (std::vector{0xff123456, 0xff000000}));
}

TEST(Canvas, ThereIsNoneWithoutADisplayOrAWindow) {
    EXPECT_FALSE(canvas_create("C64", 4, 2, nullptr, blue_ramp()));
    EXPECT_FALSE(test_window.is_open);

    video_init();
    test_window.refuse_to_open = true;
    EXPECT_FALSE(canvas_create("C64", 4, 2, nullptr, blue_ramp()));
    EXPECT_TRUE(test_window.boxes.empty());
}

TEST(Canvas, TheChipHearsOnlyOfSizesThatHoldAPicture) {
    // The callback captures nothing, so the list it fills has to be static.
    static std::vector<std::pair<int, int>> sizes;
    video_init();
    canvas_create(
        "C64", 4, 2, [](int width, int height) { sizes.emplace_back(width, height); }, blue_ramp());
    canvas_window_resized(0, 5);
    canvas_window_resized(5, -20);
    canvas_window_resized(640, 305);
    EXPECT_EQ(sizes, (std::vector{std::pair(640, 305)}));
}

} // namespace
