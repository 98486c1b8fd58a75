// The memory configurations, the processor port and the CPU's way through them.

#include "machine/memory_map.h"
#include "machine/rom.h"
#include "support/test_machine.h"

#include <gtest/gtest.h>

namespace {

TEST(Memory, PowerUpLeavesStripesAndAResetLeavesRamAndRegistersAlone) {
    test_machine_start();
    // The stripes are 64 bytes wide: $803F ends one of zeroes and $8040 begins one of $FF.
    EXPECT_EQ(test_machine_peek(0x803F, 2), (bytes_t{0x00, 0xFF}));
    EXPECT_EQ(test_machine_peek(0xFF7F, 2), (bytes_t{0xFF, 0x00}));
    EXPECT_EQ(maincpu_clk, 6U);
    EXPECT_EQ(maincpu_regs.pc, 0xE000);

    test_machine_call(R"(
        lda #$ff
        sta $00         ; all RAM
        sta $8000
        ldy #$42
        rts)");
    interrupt_trigger_reset(maincpu_int_status);
    // The triggered reset is carried out here, followed by one instruction: the clock restarts at
    // 6 and two cycles make it 8.
    maincpu_run(1);
    EXPECT_EQ(maincpu_regs.pc, 0xE001);
    EXPECT_EQ(maincpu_clk, 8U);
    EXPECT_EQ(maincpu_regs.y, 0x42);
    // Power-up would have put $00 here, so the $FF shows that the reset kept the RAM. The port's
    // direction, in contrast, is back to all inputs.
    EXPECT_EQ(mem_ram[0x8000], 0xFF);
    EXPECT_EQ(test_machine_peek(0, 2), (bytes_t{0x00, 0x17}));
    EXPECT_TRUE(log_text().ends_with("Main CPU: RESET.\nMain CPU: starting at $E000.\n"
                                     "Main CPU: RESET.\n"));
}

TEST(Memory, AJamIsAnsweredWithAPowerUp) {
    test_machine_boot();
    test_machine_load(".byte $02");
    maincpu_run(2);
    EXPECT_EQ(maincpu_regs.pc, 0xE000);
    EXPECT_EQ(maincpu_clk, 6U);
    // A plain reset would have left the $02 in place.
    EXPECT_EQ(mem_ram[test_program_start], 0x00);
}

TEST(Memory, ThePortReadsBackOutputsPullUpsAndFloatingPins) {
    test_machine_start();
    // The order matters, because floating bits 3, 6 and 7 keep the level they were last driven to.
    // They read 0 at first; driving $FF makes them 1, so $17 becomes $DF. Driving bits 3 and 6 low
    // through direction $48 then gives $97, which remains once they are inputs again. A pressed
    // key pulls bit 4 low, but only while that is an input.
    const struct {
        uint8_t dir, data;
        bool key_down;
        uint8_t read_back;
    } steps[] = {
        {0x00, 0xFF, false, 0x17}, {0x00, 0xFF, true, 0x07},  {0x2F, 0x37, false, 0x37},
        {0x2F, 0x34, true, 0x24},  {0xFF, 0xFF, true, 0xFF},  {0x00, 0xFF, false, 0xDF},
        {0x00, 0x00, false, 0xDF}, {0x48, 0x00, false, 0x97}, {0x00, 0xFF, false, 0x97},
    };
    for (const auto& [dir, data, key_down, read_back] : steps) {
        mem_store(0, dir);
        mem_store(1, data);
        mem_set_tape_sense(key_down);
        EXPECT_EQ(mem_read(0), dir);
        // Without the conversion to int the bytes would be printed as characters.
        EXPECT_EQ(mem_read(1), read_back) << int{dir} << ' ' << int{data};
    }
}

TEST(Memory, CodeIsFetchedFromWhatIsMappedAtEveryEdge) {
    test_machine_start();
    constexpr uint8_t lda = 0xA9;
    constexpr uint8_t bne = 0xD0;
    const auto lda_at = [](uint16_t pc, unsigned instructions) {
        maincpu_regs.pc = pc;
        // A clear zero flag makes the BNE instructions below branch.
        maincpu_regs.set_status(0);
        maincpu_run(instructions);
        return maincpu_regs.a;
    };

    // An operand in the next ROM, a branch back out of a ROM, and the wrap from $FFFF.
    test_machine_poke(0x9FFF, bytes_t{lda, 0x11});
    // The poke above also put $11 into the RAM under this address, so $22 can only come from the
    // ROM.
    rom_store(0xA000, 0x22);
    EXPECT_EQ(lda_at(0x9FFF, 1), 0x22);

    test_machine_poke(0x9FF4, bytes_t{lda, 0x33});
    rom_store(0xA002, bne);
    // The branch counts from $A004, and $F0 is -16, which leads to $9FF4.
    rom_store(0xA003, 0xF0);
    EXPECT_EQ(lda_at(0xA002, 2), 0x33);

    test_machine_poke(0x0012, bytes_t{lda, 0x44});
    rom_store(0xFFF0, bne);
    // $FFF2 plus $20 is $10012, which has to wrap to $0012.
    rom_store(0xFFF1, 0x20);
    EXPECT_EQ(lda_at(0xFFF0, 2), 0x44);

    // A ROM that switches itself out goes on in the RAM below.
    mem_store(1, 0x07);
    // The low three bits must be outputs for DEC to change the mapping: 7 becomes 6, which removes
    // the ROM at $B000, and the next opcode comes from RAM.
    mem_store(0, 0x07);
    rom_store(0xB000, 0xC6); // DEC $01
    rom_store(0xB001, 0x01);
    test_machine_poke(0xB002, bytes_t{lda, 0x55});
    EXPECT_EQ(lda_at(0xB000, 2), 0x55);
}

TEST(Memory, BasicsPointersAreSetAsAfterALoad) {
    mem_set_basic_text(0x0801, 0x1234);
    // Addresses are stored low byte first: the start once, then the end in three pointers. $AC
    // holds the start and end once more.
    EXPECT_EQ(test_machine_peek(0x2B, 8), (bytes_t{1, 8, 0x34, 0x12, 0x34, 0x12, 0x34, 0x12}));
    EXPECT_EQ(test_machine_peek(0xAC, 4), (bytes_t{1, 8, 0x34, 0x12}));
    EXPECT_EQ(mem_get_basic_text().start, 0x0801);
    EXPECT_EQ(mem_get_basic_text().end, 0x1234);
}

} // namespace
