#include "beam.h"

#include "services/resources.h"

#include <gtest/gtest.h>

namespace {

/// Returns how many lines show white in a column.
int white_lines(int x) {
    int count = 0;
    for (int line = 16; line <= 287; ++line)
        count += pixels(line, x, 1) == "1";
    return count;
}

TEST(VicSprites, EachKindHasItsPixels) {
    const struct {
        int multicolor, x_expand;
        const char* expected;
    } cases[] = {
        {0, 0, "6666116116666666666666661666"},
        {8, 0, "6662211336666666666666622666"},
        {0, 8, "6666666111166111166666666666666666666666666666611666"},
        {8, 8, "6666622221111333366666666666666666666666666662222666"},
    };
    start_picture();
    poke({{0xd025, 2}, {0xd026, 3}});
    show_sprite(3, 256 + 5, 100, 1, 0x1b0001);
    for (const auto& c : cases) {
        poke({{0xd01c, c.multicolor}, {0xd01d, c.x_expand}});
        finish_frame();
        const std::string expected = c.expected;
        EXPECT_EQ(stretches(100), empty_line);
        EXPECT_EQ(pixels(101, 268, static_cast<int>(expected.size())), expected);
        EXPECT_EQ(stretches(121), stretches(101));
        EXPECT_EQ(stretches(122), empty_line);
    }
}

TEST(VicSprites, YExpansionShowsEachLineTwiceAndCanBeCrunched) {
    start_picture();
    show_sprite(0, 24, 100, 1, 0x800000);
    poke({{0x0803, 0xc0}, {0xd017, 1}});
    finish_frame();
    EXPECT_EQ(white_lines(32), 42);
    EXPECT_EQ(pixels(102, 33, 1) + pixels(103, 33, 1) + pixels(104, 33, 1) + pixels(105, 33, 1),
              "6116");

    // Line 105 is the first of two with the counter at 6. From there it steps to 9 as usual, to 9
    // a line later, or in cycle 15 back to 5, from where it needs 62 steps of three to meet 63.
    poke(0xd017, 0);
    fill(0x0800, 64, 0xff);
    for (const auto& [cycle, height] : {std::pair{14, 5 + 18}, {16, 6 + 18}, {15, 5 + 62}}) {
        poke(0xd017, 1);
        poke_at(105, cycle, 0xd017, 0);
        finish_frame();
        EXPECT_EQ(white_lines(32), height) << "cleared in cycle " << cycle;
    }
}

TEST(VicSprites, TheXCoordinateWrapsAtTheEndOfTheLine) {
    start_picture();
    poke(0xd01d, 1);
    for (const auto& [x, expected] : {std::pair{0, "E*32 1*24 6*296 E*32"},
                                      {500, "E*32 1*20 6*300 E*32"},
                                      {504, "E*32 6*320 E*32"},
                                      {449, "E*32 6*320 E*32"},
                                      {375, "E*32 6*320 E*32"},
                                      {343, "E*32 6*319 1*1 E*32"}}) {
        show_sprite(0, x, 100, 1);
        finish_frame();
        EXPECT_EQ(stretches(101), expected) << x;
    }
}

TEST(VicSprites, PriorityGoesByNumberEvenBehindTheGraphics) {
    start_picture();
    // One multicolour character, 00 01 10 11, of which only the right half is foreground.
    poke({{0xd016, 0x18}, {0xd022, 7}, {0xd023, 3}, {0x0400, 1}, {0xd800, 0x0d}, {0x2008, 0x1b}});
    show_sprite(1, 24, 50, 1, 0xaa0000);
    show_sprite(2, 24, 50, 2, 0xff0000);
    for (const auto& [behind, expected] :
         {std::pair{0x00, "12121212"}, {0x02, "12123252"}, {0x04, "12121315"}}) {
        poke(0xd01b, behind);
        finish_frame();
        EXPECT_EQ(pixels(51, 32, 8), expected) << behind;
    }
}

TEST(VicSprites, CollisionsNeedPixelsThatTouch) {
    const struct {
        const char* name;
        int x, y, other_x, sprite_sprite, sprite_background;
    } cases[] = {
        {"side by side", 100, 100, 124, 0x00, 0x00},
        {"one pixel in common", 100, 100, 123, 0x42, 0x00},
        {"from the other side", 100, 100, 77, 0x42, 0x00},
        {"next to the character", 42, 50, 200, 0x00, 0x00},
        {"on its last pixel", 41, 50, 200, 0x00, 0x02},
        {"under the border", 100, 0, 100, 0x42, 0x00},
        {"over the idle state's graphics", 100, 250, 200, 0x00, 0x00},
    };
    start_picture();
    // The character covers X 34 to 41, with the fine scroll.
    poke({{0xd016, 0x0a}, {0x0401, 1}, {0x2008, 0xff}, {0x3fff, 0xff}});
    for (const auto& c : cases) {
        show_sprite(1, c.x, c.y, 1);
        show_sprite(6, c.other_x, c.y, 2);
        finish_frame();
        // The lines of these frames come from the cache, and must collide all the same.
        for (int frame = 0; frame < 2; ++frame) {
            mem_read(0xd01e);
            mem_read(0xd01f);
            finish_frame();
            EXPECT_EQ(mem_read(0xd01e), c.sprite_sprite) << c.name;
            EXPECT_EQ(mem_read(0xd01f), c.sprite_background) << c.name;
        }
    }
}

TEST(VicSprites, ALateBadLineMakesTheIdleGraphicsOfACachedLineCollide) {
    start_picture();
    // The sprite ends in line 53, among the idle lines above the first row.
    poke({{0xd011, 0x1f}, {0x3fff, 0xff}});
    show_sprite(7, 100, 32, 1);
    finish_frame();
    finish_frame();
    EXPECT_EQ(mem_read(0xd01f), 0);

    // This is too late to fetch a cell, so the line is drawn from the same bytes as before.
    poke_at(53, 54, 0xd011, 0x1d);
    finish_frame();
    EXPECT_EQ(mem_read(0xd01f), 0x80);
}

class VicCollisionIrq : public testing::Test {
protected:
    void SetUp() override {
        start_picture();
        fill(0x2000, 8, 0xff);
        show_sprite(0, 100, 100, 1);
        show_sprite(1, 100, 100, 2);
        poke({{0xd012, 0xff}, {0xd011, 0x9b}, {0xd019, 0x0f}, {0xd01a, 0x06}});
    }
};

TEST_F(VicCollisionIrq, ComesOnlyWhileTheRegisterIsEmpty) {
    move_beam_to(101, 30);
    EXPECT_FALSE(irq_is_held());
    move_beam_to(102, 30);
    EXPECT_EQ(mem_read(0xd019), 0xf6);

    poke(0xd019, 0x06);
    move_beam_to(104, 30);
    EXPECT_FALSE(irq_is_held());

    EXPECT_EQ(mem_read(0xd01f), 0x03);
    move_beam_to(105, 30);
    EXPECT_EQ(mem_read(0xd019), 0xf2);
    EXPECT_EQ(mem_read(0xd01e), 0x03);
    EXPECT_TRUE(irq_is_held());
    EXPECT_EQ(mem_read(0xd01f), 0x03);
    EXPECT_FALSE(irq_is_held());
}

TEST_F(VicCollisionIrq, CanBeSwitchedOffForEitherKind) {
    for (const auto& [setting, flags] : {std::pair{"CheckSsColl", 0xf2}, {"CheckSbColl", 0xf4}}) {
        resources_set_value(setting, 0);
        finish_frame();
        EXPECT_EQ(mem_read(0xd019), flags);
        EXPECT_EQ(mem_read(0xd01e), flags & 4 ? 0x03 : 0);
        EXPECT_EQ(mem_read(0xd01f), flags & 2 ? 0x03 : 0);
        resources_set_value(setting, 1);
    }
}

TEST_F(VicCollisionIrq, DoesNotComeInASkippedFrame) {
    // The sprites begin in line 307, and still overlap in the last line of the drawn frame.
    poke({{0xd001, 50}, {0xd003, 50}});
    resources_set_value("RefreshRate", 5);
    finish_frame();
    EXPECT_EQ(mem_read(0xd01e), 0x03);
    EXPECT_EQ(mem_read(0xd01f), 0x03);
    finish_frame();
    EXPECT_EQ(mem_read(0xd019), 0x70);
    EXPECT_EQ(mem_read(0xd01e), 0);
}

TEST(VicSprites, AWriteReachesItsOwnLineOnlyAheadOfTheBeam) {
    // The sprite covers columns 200 to 223; in cycle 25 the beam is at 96, in cycle 45 at 256.
    const char* const unchanged = "E*32 6*168 1*24 6*128 E*32";
    const struct {
        int cycle, address, value;
        const char* this_line;
        const char* next_line;
    } cases[] = {
        {25, 0xd027, 2, "E*32 6*168 2*24 6*128 E*32", "E*32 6*168 2*24 6*128 E*32"},
        {45, 0xd027, 2, unchanged, "E*32 6*168 2*24 6*128 E*32"},
        {45, 0xd01c, 1, unchanged, "E*32 6*168 3*24 6*128 E*32"},
        {25, 0xd000, 96, "E*32 6*72 1*24 6*224 E*32", "E*32 6*72 1*24 6*224 E*32"},
        {25, 0xd000, 95, "E*32 6*320 E*32", "E*32 6*71 1*24 6*225 E*32"},
        {45, 0xd000, 255, unchanged, "E*32 6*231 1*24 6*65 E*32"},
    };
    start_picture();
    for (const auto& c : cases) {
        show_sprite(0, 192, 100, 1);
        poke({{0xd01c, 0}, {0xd026, 3}});
        poke_at(110, c.cycle, c.address, c.value);
        finish_frame();
        EXPECT_EQ(stretches(109), unchanged);
        EXPECT_EQ(stretches(110), c.this_line) << c.address << " in cycle " << c.cycle;
        EXPECT_EQ(stretches(111), c.next_line) << c.address << " in cycle " << c.cycle;
    }
}

TEST(VicSprites, ASpriteStartsIfItIsSetUpByTheCheckOfItsLine) {
    start_picture();
    show_sprite(7, 100, 100, 1);
    for (const int address : {0xd015, 0xd00f}) {
        const int value = mem_read(u16(address));
        for (const auto& [cycle, height] : {std::pair{20, 21}, {55, 21}, {56, 0}}) {
            poke(address, 0);
            poke_at(100, cycle, address, value);
            finish_frame();
            EXPECT_EQ(white_lines(108), height) << address << " in cycle " << cycle;
        }
    }

    // After the last line that can be a bad line, the chip has nothing to fetch for long.
    poke({{0xd015, 0}, {0xd00f, 248}});
    poke_at(247, 60, 0xd015, 0x80);
    finish_frame();
    EXPECT_EQ(white_lines(108), 2);
}

} // namespace
