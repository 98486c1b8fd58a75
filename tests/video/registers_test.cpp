/*
 * Checks what the CPU reads from the VIC-II's registers, and when the chip holds the interrupt
 * line, with the beam at chosen places. Events set flags in 0xd019, the mask in 0xd01a decides
 * which of them hold the line, and writing ones to 0xd019 clears them. The tests therefore clear
 * old flags before they wait for new ones.
 */
#include "beam.h"

#include <gtest/gtest.h>

namespace {

/// Stores as the last write of a read-modify-write instruction.
void poke_modified(int address, int value) {
    // The flag is global and must be cleared after the store, or later plain pokes would count as
    // modified ones.
    maincpu_rmw_flag = 1;
    poke(address, value);
    maincpu_rmw_flag = 0;
}

TEST(VicRegisters, BitsWithoutAFunctionReadAsOne) {
    start_picture();
    for (int reg = 0; reg < 0x40; ++reg) {
        if (reg == 0x12 || reg == 0x19)
            continue;
        // These bits read as one whatever is written: register 0x20 keeps four bits, so 0x55 comes
        // back as 0xf5.
        const int unused = reg == 0x16                  ? 0xc0
                           : reg == 0x18                ? 0x01
                           : reg >= 0x2f                ? 0xff
                           : reg == 0x1a || reg >= 0x20 ? 0xf0
                                                        : 0x00;
        const bool read_only = reg == 0x13 || reg == 0x14 || reg == 0x1e || reg == 0x1f;
        const int light_pen = reg == 0x13 || reg == 0x14 ? vic_ii_peek(u16(0xd000 + reg)) : 0;
        for (const int value : {0x55, 0x2a}) {
            // The write goes through a mirror, 15 times 0x40 above the address read. Both values
            // have bit 7 clear because in 0xd011 that bit reads as bit 8 of the raster line.
            poke(0xd3c0 + reg, value);
            EXPECT_EQ(mem_read(u16(0xd000 + reg)), read_only ? light_pen : value | unused) << reg;
        }
    }
    poke(0xdbff, 0xa7);
    EXPECT_EQ(mem_read(0xdbff) & 0x0f, 7);
}

TEST(VicRegisters, TheRasterCounterReturnsToZeroOneCycleLate) {
    start_picture();
    const struct {
        int line, cycle, counter;
    } cases[] = {{255, 62, 255}, {256, 0, 256}, {0, 0, 311}, {0, 1, 0}};
    for (const auto& c : cases) {
        move_beam_to(c.line, c.cycle);
        EXPECT_EQ(mem_read(0xd012) | (mem_read(0xd011) & 0x80) << 1, c.counter);
    }
}

TEST(VicRegisters, FlagsHoldTheInterruptLineUntilAcknowledged) {
    start_picture();
    poke({{0xd012, 10}, {0xd019, 0x0f}});
    move_beam_to(20, 0);
    vic_ii_trigger_light_pen(maincpu_clk);
    EXPECT_EQ(mem_read(0xd019), 0x79);
    EXPECT_FALSE(irq_is_held());

    poke(0xd01a, 0x09);
    EXPECT_EQ(mem_read(0xd019), 0xf9);
    poke(0xd019, 0x01);
    EXPECT_EQ(mem_read(0xd019), 0xf8);
    EXPECT_TRUE(irq_is_held());

    // Writing zero alone would clear nothing. The old value 0xf8, written back first, acknowledges
    // the light pen's flag.
    poke_modified(0xd019, 0x00);
    EXPECT_EQ(mem_read(0xd019), 0x70);
    EXPECT_FALSE(irq_is_held());
}

TEST(VicRegisters, ACompareLineThatMeetsTheBeamInterruptsAtOnce) {
    start_picture();
    poke({{0xd012, 200}, {0xd019, 0x0f}, {0xd01a, 0x01}});
    poke_at(20, 30, 0xd012, 19);
    EXPECT_FALSE(irq_is_held());
    poke(0xd012, 20);
    EXPECT_TRUE(irq_is_held());

    poke(0xd019, 0x01);
    EXPECT_FALSE(irq_is_held());
    EXPECT_EQ(mem_read(0xd019), 0x71) << "the flag shows for as long as the line matches";

    // INC first writes back the beam's line.
    move_beam_to(30, 30);
    poke_modified(0xd012, 31);
    EXPECT_TRUE(irq_is_held());
}

TEST(VicRegisters, TheLightPenLatchesOncePerFrame) {
    start_picture();
    const auto pulse_at = [](int line, int cycle) {
        // Bit 4 of CIA1's port B is the light pen's line.
        poke_at(line, cycle + 1, 0xdc03, mem_read(0xdc03) ^ 0x10);
        return std::pair<int, int>(mem_read(0xd013), mem_read(0xd014));
    };
    poke({{0xdc01, 0x00}, {0xd019, 0x0f}, {0xd01a, 0x08}});
    finish_frame();
    EXPECT_EQ(pulse_at(100, 23), std::pair(42, 100));
    EXPECT_TRUE(irq_is_held());
    EXPECT_EQ(pulse_at(120, 40), std::pair(42, 100));
    finish_frame();
    // This is eleven cycles earlier than the first pulse, at four steps a cycle: 42 - 44 is -2,
    // which wraps at 252 to 250.
    EXPECT_EQ(pulse_at(300, 12), std::pair(250, 300 - 256));
}

TEST(VicRegisters, AfterAResetTheChipDoesWhatItsRegistersSay) {
    start_picture();
    fill(0x2000, 8, 0x40);
    poke({{0xd800, 0x09}, {0xd022, 2}, {0xd012, 100}, {0xd011, 0x9b}, {0xd01a, 1}});
    poke_at(60, 40, 0xd016, 0x1b);
    poke(0xd020, 5);

    maincpu_clk = 6;
    vic_ii_reset();
    EXPECT_EQ(mem_read(0xd01a), 0xf0);
    finish_frame();
    // Two columns of border, three of background from the fine scroll, then the bit pair 01 of
    // 0x40 in colour 2.
    EXPECT_EQ(pixels(51, 30, 10), "5566622666");

    poke({{0xd012, 100}, {0xd019, 0x0f}, {0xd01a, 1}});
    move_beam_to(99, 60);
    EXPECT_FALSE(irq_is_held());
    move_beam_to(100, 5);
    EXPECT_TRUE(irq_is_held());

    poke(0xd011, 0x0b);
    maincpu_clk = 6;
    vic_ii_reset();
    finish_frame(); // A reset leaves the border open until the beam meets its lower edge.
    finish_frame();
    EXPECT_EQ(stretches(100), "5*384") << "the display stays off";
}

} // namespace
