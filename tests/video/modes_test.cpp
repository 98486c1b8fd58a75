// The video modes and the display window, against pixels worked out by hand.
#include "beam.h"

#include "machine/cartridge/cartridge.h"
#include "machine/cartridge/expansion_port.h"
#include "machine/rom.h"

#include <gtest/gtest.h>

namespace {

TEST(VicModes, EachModeColoursAPatternInItsOwnWay) {
    // The pattern is 00 01 10 11; the background colours are 6, 2, 3 and 4.
    const struct {
        const char* name;
        int control_1, control_2, code, color;
        // One digit for each of eight pixels. In text single bits choose between two colours, so
        // $1B gives 66699699. In multicolour text pairs choose among four: 66223355, whose 5 is
        // colour $D without bit 3, the bit that makes the cell multicolour.
        const char* expected;
    } cases[] = {
        {"text", 0x1b, 0x08, 0xc1, 0x9, "66699699"},
        {"multicolour text", 0x1b, 0x18, 0xc1, 0xd, "66223355"},
        {"multicolour text, hires cell", 0x1b, 0x18, 0xc1, 0x5, "66655655"},
        {"bitmap", 0x3b, 0x08, 0xc1, 0x9, "111CC1CC"},
        {"multicolour bitmap", 0x3b, 0x18, 0xc1, 0x9, "66CC1199"},
        {"extended colour 0", 0x5b, 0x08, 0x01, 0x9, "66699699"},
        {"extended colour 1", 0x5b, 0x08, 0x41, 0x9, "22299299"},
        {"extended colour 3", 0x5b, 0x08, 0xc1, 0x9, "44499499"},
        {"ECM and MCM", 0x5b, 0x18, 0xc1, 0x9, "00000000"},
        {"ECM and BMM", 0x7b, 0x08, 0xc1, 0x9, "00000000"},
        {"all three", 0x7b, 0x18, 0xc1, 0x9, "00000000"},
    };
    start_picture();
    poke({{0xd022, 2}, {0xd023, 3}, {0xd024, 4}});
    // Pixel row 5 of the cell in row 2 and column 3.
    const int cell = 2 * 40 + 3;
    for (const auto& c : cases) {
        const bool bitmap = c.control_1 & 0x20;
        const int character = c.control_1 & 0x40 ? c.code & 0x3f : c.code;
        // A bitmap byte is found by its cell: $2000 + 83 * 8 + 5 = $229D. A character's is found
        // by its code, whose top two bits choose the background in extended colour: $C1 is then
        // character 1, at $200D, on background 3.
        const int pattern = 0x2000 + (bitmap ? cell : character) * 8 + 5;
        poke({{pattern, 0x1b}, {0x0400 + cell, c.code}, {0xd800 + cell, c.color}});
        poke({{0xd011, c.control_1}, {0xd016, c.control_2}});
        finish_frame();
        EXPECT_EQ(pixels(51 + 2 * 8 + 5, 32 + 3 * 8, 8), c.expected) << c.name;
        // Leaves no old byte for a later case to find at the address of another mode.
        poke(pattern, 0);
    }
}

TEST(VicModes, TheIdleStateRepeatsTheLastByteOfTheBank) {
    start_picture();
    // Scrolled down by four, the window begins with four lines before the first bad line.
    poke({{0x3fff, 0xc1}, {0x39ff, 0x18}});
    // Extended colour holds address bits 9 and 10 low, so $3FFF becomes $39FF. Set bits are black:
    // $C1 gives 00666660 and $18 gives 66600666.
    for (const auto& [control, expected] : {std::pair{0x1f, "00666660"},
                                            {0x5f, "66600666"},
                                            {0x3f, "00000000"},
                                            {0x7f, "00000000"}}) {
        poke(0xd011, control);
        finish_frame();
        EXPECT_EQ(pixels(54, 344, 8), expected) << control;
    }

    poke(0xd011, 0x1f);
    poke_at(53, 25, 0x3fff, 0xff);
    finish_frame();
    EXPECT_EQ(pixels(53, 104, 16), "0066666000000000");
    EXPECT_EQ(stretches(55), empty_line);
}

TEST(VicModes, TheWindowAndTheScrollingFollowTheControlRegisters) {
    const struct {
        int control_1, control_2, top, bottom, marked_line;
        const char* marked;
        const char* plain;
    } cases[] = {
        {0x1b, 0x08, 51, 250, 58, "E*32 1*8 6*312 E*32", "E*32 6*320 E*32"},
        {0x13, 0x00, 55, 246, 58, "E*39 1*1 6*303 E*41", "E*39 6*304 E*41"},
        {0x1d, 0x0d, 51, 250, 60, "E*32 6*5 1*8 6*307 E*32", "E*32 6*320 E*32"},
    };
    start_picture();
    poke({{0x0400, 1}, {0xd800, 1}, {0x200f, 0xff}});
    for (const auto& c : cases) {
        poke({{0xd011, c.control_1}, {0xd016, c.control_2}});
        finish_frame();
        for (int line = 16; line <= 287; ++line) {
            const std::string inside = line == c.marked_line ? c.marked : c.plain;
            ASSERT_EQ(stretches(line), line < c.top || line > c.bottom ? border_line : inside)
                << "line " << line << " with $D011 = " << c.control_1;
        }
    }

    // Without the display enable bit the border is never opened.
    poke(0xd011, 0x0b);
    finish_frame();
    EXPECT_EQ(stretches(100), border_line);
}

TEST(VicModes, OnlyCharactersOfBanksZeroAndTwoComeFromTheCharacterRom) {
    start_picture();
    poke(0xdd02, 0x03);
    fill(0xd800, 40, 1);
    mem_chargen_rom[0x800] = 0xf0;
    for (int bank = 0; bank < 4; ++bank) {
        // Written straight to RAM, because in bank 3 the pattern lies at $D800, where a store
        // would change the first cell's colour instead.
        mem_ram[bank * 0x4000 + 0x0400] = 0;
        mem_ram[bank * 0x4000 + 0x1800] = 0x0f;
        poke({{0xdd00, 3 - bank}, {0xd018, 0x16}});
        finish_frame();
        EXPECT_EQ(pixels(51, 32, 8), bank % 2 ? "66661111" : "11116666") << bank;
    }

    // Cell $300 of a bitmap at 0 lies at $1800.
    poke({{0xdd00, 3}, {0xd018, 0x10}, {0xd011, 0x3b}, {0x0700, 0x21}});
    // The bitmap takes this address from RAM even in bank 0: $0F gives 11112222, where the ROM's
    // $F0 would give the reverse.
    finish_frame();
    EXPECT_EQ(pixels(51 + 0x300 / 40 * 8, 32 + 0x300 % 40 * 8, 8), "11112222");
}

TEST(VicModes, InUltimaxModeCharactersAndSpritesComeFromTheCartridge) {
    bytes_t image(0x4000);
    image[0x3800] = 0xcc; // Character 0 of a set at $3800.
    image[0x3040] = 0xf0; // The first byte of sprite block $C1.
    start_picture();
    ASSERT_TRUE(cartridge_attach_image(CARTRIDGE_GENERIC_16KB, write_file("cartridge", image)));
    cartridge_init_config();
    // A 16K cartridge pulls EXROM and GAME low; releasing EXROM alone makes it Ultimax mode.
    mem_exrom = false;
    mem_update_config();

    show_sprite(0, 32, 50, 2);
    // Replaces the block that show_sprite chose. Colour 6 hides the second character against the
    // background, so only the sprite shows in that cell.
    poke({{0x07f8, 0xc1}, {0xd800, 1}, {0xd801, 6}, {0xd018, 0x1e}});
    finish_frame();
    EXPECT_EQ(pixels(51, 32, 16), "1166116622226666");
}

} // namespace
