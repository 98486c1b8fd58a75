// The tricks that programs play on the VIC-II by writing to it at the right moment.
#include "beam.h"

#include <gtest/gtest.h>

namespace {

/// Gives each of the 25 rows its number as the colour of solid characters, modulo 16.
void color_rows() {
    // Character 0 becomes solid, so a cell with code 0 shows nothing but its colour.
    fill(0x2000, 8, 0xff);
    for (int row = 0; row < 25; ++row)
        fill(0xd800 + row * 40, 40, row);
}

TEST(VicTricks, ColoursChangeWhereTheBeamIs) {
    start_picture();
    // Here a colour written in cycle c shows from pixel (c - 13) * 8 of the 384 in a line, so
    // cycle 25 gives 96 and cycle 60 gives 376. Cycle 61 gives 384, past the right end, and so
    // first shows in the next line.
    poke_at(30, 25, 0xd020, 1);
    poke_at(30, 60, 0xd020, 2);
    poke_at(31, 61, 0xd020, 14);
    poke_at(100, 15, 0xd020, 1);
    poke_at(100, 30, 0xd020, 2);
    poke_at(100, 38, 0xd021, 3);
    poke_at(100, 59, 0xd020, 14);
    poke_at(101, 13, 0xd021, 6);
    finish_frame();
    EXPECT_EQ(stretches(30), "E*96 1*280 2*8");
    EXPECT_EQ(stretches(31), "2*384");
    EXPECT_EQ(stretches(32), border_line);
    EXPECT_EQ(stretches(100), "E*16 1*16 6*168 3*152 2*16 E*16");
    EXPECT_EQ(stretches(101), empty_line);

    // Nothing is written in this frame, so the changes of the last one must have left no trace.
    finish_frame();
    EXPECT_EQ(stretches(30), border_line);
    EXPECT_EQ(stretches(100), empty_line);
}

TEST(VicTricks, OfAFloodOfWritesInOneCycleTheLastCounts) {
    start_picture();
    for (const int cycle : {25, 62}) {
        move_beam_to(100, cycle);
        for (int i = 0; i < 2000; ++i)
            poke({{0xd020, i + cycle}, {0xd021, i + cycle + 1}});
    }
    finish_frame();
    EXPECT_EQ(stretches(100), "E*32 6*64 9*256 8*32");
    EXPECT_EQ(stretches(101), "D*32 E*320 D*32");
}

TEST(VicTricks, ModeCharactersAndBankChangeAtTheCellBeingRead) {
    start_picture();
    // Colour 9 has bit 3 set, so a cell is multicolour with colour 1 while $d016 has bit 4, and
    // plain colour 9 without it. The patterns tell the sources apart: 0x55 shows $d022, 0xff the
    // cell's colour and 0xaa $d023.
    fill(0xd800, 1000, 9);
    fill(0x2000, 8, 0x55);
    fill(0x2800, 8, 0xff);
    fill(0x6800, 8, 0xaa);
    fill(0x4400, 1000, 1);
    fill(0x6808, 8, 0x00);
    poke({{0xd022, 2}, {0xd023, 3}, {0xd016, 0x18}, {0xdd00, 3}, {0xdd02, 3}});
    // In this test a write in cycle c counts from cell c - 15, so cycle 20 changes cell 5, at
    // pixel 32 + 5 * 8 = 72.
    poke_at(100, 20, 0xd022, 4);
    poke_at(100, 25, 0xd018, 0x1a);
    poke_at(100, 35, 0xd016, 0x08);
    poke_at(100, 40, 0xd016, 0x18);
    poke_at(100, 45, 0xdd00, 2);
    finish_frame();
    EXPECT_EQ(stretches(100), "E*32 2*40 4*40 1*80 9*40 1*40 3*80 E*32");
    EXPECT_EQ(stretches(106), "E*32 3*320 E*32") << "the row keeps the codes it has fetched";
    EXPECT_EQ(stretches(107), empty_line);
}

TEST(VicTricks, AStoreIntoTheBankDoesNotReachALineThatIsOver) {
    start_picture();
    fill(0xd800, 1000, 1);
    // Lines 100 and 101 show pixel rows 1 and 2. The first write falls into the last cycle of its
    // line, the second into the cycle after.
    poke_at(101, 0, 0x2001, 0xff);
    poke_at(102, 1, 0x2002, 0xff);
    finish_frame();
    EXPECT_EQ(stretches(100), "E*32 1*320 E*32");
    EXPECT_EQ(stretches(101), empty_line);
    EXPECT_EQ(stretches(109), "E*32 1*320 E*32");
}

TEST(VicTricks, TheBackgroundReturnsAfterAMomentOfHiresBitmap) {
    start_picture();
    // In hires bitmap mode a clear bit takes its colour from the screen code, here 0, so the cells
    // turn black. With multicolour added in cycle 36, clear pairs show $d021 again.
    poke_at(100, 30, 0xd011, 0x3b);
    poke_at(100, 36, 0xd016, 0x18);
    finish_frame();
    EXPECT_EQ(stretches(100), "E*32 6*104 0*64 6*152 E*32");
    EXPECT_EQ(stretches(101), empty_line);
}

TEST(VicTricks, AProgramOpensTheUpperAndLowerBorderAndShowsASpriteThreeTimes) {
    start_picture();
    show_sprite(0, 100, 60, 1);
    test_machine_load(R"(
frame:  ldx #0
next:   lda lines,x
wait:   cmp $d012
        bne wait
        bit $d011
        bmi wait
        lda control,x
        sta $d011
        lda sprite_y,x
        sta $d001
        inx
        cpx #4
        bne next
        beq frame
lines:    .byte 40, 90, 249, 254
control:  .byte $1b, $1b, $13, $1b
sprite_y: .byte 60, 150, 255, 255)");
    test_machine_run_frames(3);
    for (int line = 16; line <= 287; ++line) {
        // A sprite appears from the line after its Y, for 21 lines.
        const bool sprite =
            (line > 60 && line <= 81) || (line > 150 && line <= 171) || (line > 255 && line <= 276);
        ASSERT_EQ(stretches(line), sprite ? "E*32 6*76 1*24 6*220 E*32" : empty_line) << line;
    }
}

TEST(VicTricks, TheSideBorderOpensOnlyInCycle56) {
    start_picture();
    // X 496 puts the sprite at the very left of the picture, where it shows only if the border is
    // still open from the line before.
    show_sprite(7, 496, 90, 1);
    // Cycle 55 is early enough for the right edge of 38 columns, so the border closes at pixel
    // 343. Cycle 56 is too late for that edge and early enough to avoid that of 40 columns. By
    // cycle 57 the border has closed as usual.
    for (const int cycle : {55, 56, 57}) {
        poke_at(100, cycle, 0xd016, 0x00);
        poke_at(100, 62, 0xd016, 0x08);
        finish_frame();
        EXPECT_EQ(stretches(100), cycle == 55   ? "E*32 6*311 E*41"
                                  : cycle == 56 ? "E*32 6*352"
                                                : empty_line);
        EXPECT_EQ(stretches(101), cycle == 56 ? "1*24 6*328 E*32" : empty_line);
    }

    poke(0xd016, 0x00);
    // The left edge of 40 columns has passed by now, and that of 38 no longer applies, so nothing
    // opens the border in this line.
    poke_at(120, 17, 0xd016, 0x08);
    finish_frame();
    EXPECT_EQ(stretches(120), border_line) << "the left edge was missed";
    EXPECT_EQ(stretches(121), empty_line);
}

TEST(VicTricks, SuppressedBadLinesPushTheRowsDown) {
    start_picture();
    color_rows();
    // Row 2 is due in line 67, but no line matches the scroll before line 80.
    for (int line = 66; line < 80; ++line)
        poke_at(line, 60, 0xd011, 0x18 | (line + 2) % 8);
    poke(0xd011, 0x18);
    finish_frame();
    EXPECT_EQ(stretches(66), "E*32 1*320 E*32");
    EXPECT_EQ(stretches(67), empty_line);
    EXPECT_EQ(stretches(79), empty_line);
    EXPECT_EQ(stretches(80), "E*32 2*320 E*32");
    EXPECT_EQ(stretches(88), "E*32 3*320 E*32");
}

TEST(VicTricks, ABadLineCancelledBeforeItsFetchCrunchesARowIntoOneLine) {
    start_picture();
    color_rows();
    // Row 2 is due in line 67. Once the sequencer has seen that, it repeats the last pixel row of
    // row 1 and counts a whole row for it.
    for (const auto& [cycle, line_67, line_68] :
         {std::tuple{0, "E*32 6*320 E*32", "E*32 2*320 E*32"},
          {5, "E*32 1*320 E*32", "E*32 3*320 E*32"}}) {
        poke(0xd011, 0x1b);
        poke_at(67, cycle, 0xd011, 0x1c);
        finish_frame();
        EXPECT_EQ(stretches(67), line_67) << cycle;
        EXPECT_EQ(stretches(68), line_68) << cycle;
    }
}

TEST(VicTricks, TheUpperAndLowerEdgesAreComparedAsALineBegins) {
    const struct {
        int before, line, after;
        bool opens;
    } cases[] = {
        {0x1b, 51, 0x13, true},
        {0x13, 55, 0x1b, true},
        {0x13, 247, 0x1b, false},
        {0x1b, 251, 0x13, false},
    };
    start_picture();
    for (const auto& c : cases) {
        // Only a write that is seen in cycle 0 takes the edge away in time.
        for (const int cycle : {0, 1}) {
            poke(0xd011, c.before);
            // A whole frame with the old height, so that the border state left by the previous
            // case is gone.
            finish_frame();
            poke_at(c.line, cycle, 0xd011, c.after);
            finish_frame();
            const bool open = cycle == 0 ? !c.opens : c.opens;
            EXPECT_EQ(stretches(c.line), open ? empty_line : border_line)
                << c.line << ", " << cycle;
        }
    }
}

TEST(VicTricks, DisplayEnableCountsOnlyInLine48) {
    start_picture();
    color_rows();
    for (const auto& [line, expected] :
         {std::pair{48, "E*32 1*320 E*32"}, {49, "E*32 6*320 E*32"}}) {
        poke(0xd011, 0x0b);
        poke_at(line, 40, 0xd011, 0x1b);
        finish_frame();
        EXPECT_EQ(stretches(60), expected);
    }
}

TEST(VicTricks, AForcedBadLineFetchesWhatIsLeftOfTheRow) {
    // The CPU's next opcode colours the cells that the chip reads before it has the bus.
    const struct {
        int cycle;
        const char* expected;
    } cases[] = {
        {11, "E*32 7*320 E*32"},      {13, "E*32 5*16 7*304 E*32"},
        {14, "E*32 5*24 7*296 E*32"}, {30, "E*32 1*128 5*24 7*168 E*32"},
        {52, "E*32 1*304 5*16 E*32"}, {54, "E*32 1*320 E*32"},
    };
    start_picture();
    color_rows();
    // Cells read without the bus get code 0xff, whose character is made solid here, and the low
    // four bits of the opcode 0xa5 as their colour.
    fill(0x27f8, 8, 0xff);
    mem_ram[maincpu_regs.pc = 0xc000] = 0xa5;
    for (const auto& c : cases) {
        poke(0xd011, 0x1b);
        fill(0xd800 + 40, 40, 1);
        move_beam_to(60, 0);
        fill(0xd800 + 40, 40, 7);
        poke_at(61, c.cycle, 0xd011, 0x1d);
        EXPECT_EQ(beam_cycle(), 54);
        finish_frame();
        EXPECT_EQ(stretches(61), c.expected) << c.cycle;
    }
}

TEST(VicTricks, ABadLineForcedInIdleStateShiftsTheWholeScreen) {
    start_picture();
    poke({{0x0400 + 80, 1}, {0xd800 + 80, 1}, {0x2008, 0xff}, {0xd011, 0x1f}});
    // The short row takes 24 cells, and the next one 40, so that cell 80 lands in column 16.
    poke_at(50, 30, 0xd011, 0x1a);
    poke_at(51, 60, 0xd011, 0x1b);
    finish_frame();
    int line = 52;
    while (line < 100 && stretches(line) == empty_line)
        ++line;
    // Unshifted, cell 80 would be column 0 of row 2. After 24 + 40 = 64 cells it is column 16, at
    // pixel 32 + 128.
    EXPECT_EQ(stretches(line), "E*32 6*128 1*8 6*184 E*32");
}

} // namespace
