// The computer's two CIAs as its programs see them.

#include <gmock/gmock.h>

#include "c64/cia1.h"
#include "c64/cia2.h"
#include "machine/joystick_ports.h"
#include "machine/keyboard.h"
#include "machine/memory_map.h"
#include "machine/upcalls.h"
#include "services/util.h"
#include "support/test_machine.h"
#include "video/upcalls.h"

namespace {

using testing::ElementsAre;

// The layout's store table has a row for each VIC bank, so the distance of the current row from
// the start of the table is the number of the bank that stores now take into account.
int vic_bank() {
    return static_cast<int>(mem_store_row - mem_layout->store.data());
}

// Each case sets both data directions and both ports, then reads port A at $DC00 and port B at
// $DCF1, one of the register's repeats. With row 0 driven low, the key at row 0, column 3 clears
// bit 3 of port B: $F7. With all rows low, the key at row 5, column 6 clears bit 6 as well: $B7.
// The key in row 9 must not show in any case, since port A has lines for only eight rows.
TEST(Cia1, ScansTheKeyboardFromBothSidesAndReadsTheJoysticks) {
    const struct {
        const char* what;
        uint8_t ddra, pra, ddrb, prb, joystick1, joystick2;
        uint8_t port_a, port_b;
    } cases[] = {
        {"no row", 0xFF, 0xFF, 0x00, 0x00, 0, 0, 0xFF, 0xFF},
        {"row 0", 0xFF, 0xFE, 0x00, 0x00, 0, 0, 0xFE, 0xF7},
        {"all rows", 0xFF, 0x00, 0x00, 0x00, 0, 0, 0x00, 0xB7},
        {"column 6", 0x00, 0x00, 0xFF, 0xBF, 0, 0, 0xDF, 0xBF},
        {"an output beats a key", 0xFF, 0xFE, 0x08, 0x08, 0, 0, 0xFE, 0xFF},
        {"fire", 0xFF, 0xFF, 0x00, 0x00, 0x10, 0x10, 0xEF, 0xEF},
        {"a joystick selects a line", 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x08, 0xF6, 0xF6},
    };
    test_machine_boot();
    keyboard_set_key(0, 3, true);
    keyboard_set_key(5, 6, true);
    keyboard_set_key(9, 0, true);
    test_machine_run(1100);
    for (const auto& c : cases) {
        joystick_value = {0, c.joystick1, c.joystick2};
        test_machine_call(util_format("lda #%d\n sta $dc02\n lda #%d\n sta $dc00\n"
                                      "lda #%d\n sta $dc03\n lda #%d\n sta $dc01\n"
                                      "ldx $dc00\n ldy $dcf1\n rts",
                                      c.ddra, c.pra, c.ddrb, c.prb));
        EXPECT_EQ(maincpu_regs.x, c.port_a) << c.what;
        EXPECT_EQ(maincpu_regs.y, c.port_b) << c.what;
    }

    joystick_value = {};
    // The last case has left port A all high, so no ordinary row is selected. The value $FD clears
    // bit 1, which stands for row 9 as the extra rows start at 8, and the key there pulls column 0
    // low: $FE.
    cia1_enable_extra_keyboard_rows(true);
    cia1_set_extra_keyboard_rows(0xFD);
    EXPECT_EQ(mem_read(0xDC01), 0xFE);
}

TEST(Cia1, PortBTriggersTheLightPen) {
    test_machine_boot();
    test_machine_call(R"(
            lda #$10
            sta $dc01
            sta $dc03
    wait:   lda $d012
            cmp #100
            bne wait
            lda #$00
            sta $dc01
            lda $d014
            rts)");
    EXPECT_EQ(maincpu_regs.a, 100);
}

// The program runs in the first lines after a reset, where the VIC-II steals nothing.
TEST(Cia1, ChainedTimersCountAProgramsCycles) {
    test_machine_start();
    test_machine_call(R"(
            lda #9
            sta $dc04
            lda #0
            sta $dc05
            lda #$51
            sta $dc0f
            lda #$11
            sta $dc0e       ; written in cycle 0: underflows in cycle 12, 22, 32 and so on
            ldx #40
    delay:  dex
            bne delay       ; ends with cycle 201
            ldx $dc04       ; cycle 205
            ldy $dc06       ; cycle 209, after 20 underflows
            rts)");
    EXPECT_EQ(maincpu_regs.x, 7);
    // Control value $51 makes timer B count timer A's underflows. Those of cycles 12 to 202 are
    // (202 - 12) / 10 + 1 = 20. Timer B's latch is not written here, so the count starts from the
    // $FF that a reset leaves in its low byte.
    EXPECT_EQ(maincpu_regs.y, 255 - 20);
}

TEST(Cia1, ReadModifyWriteFirstWritesBackWhatItHasRead) {
    test_machine_start();
    test_machine_call(R"(
            sei
            lda #$81
            sta $dc0d
            lda #0
            sta $dc04
            sta $dc05
            sta $dc06
            sta $dc07
            lda #$09
            sta $dc0e
            sta $dc0f
            nop
            lsr $dc0d       ; $83 enables both timers' interrupts, then $41 disables timer A's
            rts)");
    // The register holds the interrupt mask. Without the write-back of $83, the mask would go from
    // $01 straight to $00, as $41 has bit 7 clear and so takes timer A's bit away.
    EXPECT_EQ(cia1.regs[cia_icr], 0x02);
}

TEST(Cias, TimersInterruptTheProgramThroughIrqAndNmi) {
    test_machine_boot();
    test_machine_call(R"(
            sei
            handlers irq,nmi
            lda #0
            sta $02
            sta $03
            sta $04
            lda #<9999
            sta $dc04
            lda #>9999
            sta $dc05
            lda #<24999
            sta $dd06
            lda #>24999
            sta $dd07
            lda #$83
            sta $dc0d
            sta $dd0d
            lda #$01
            sta $dc0e
            sta $dd0f
            cli
            rts
    irq:    inc $02
            lda $dc0d
            lda $dc08
            sta $04
            jmp IRQ_EXIT
    nmi:    inc $03
            bit $dd0d
            rti)");
    const clk_t started = maincpu_clk;
    test_machine_run(505000);
    // Timer A's period of 10000 cycles gives 50 interrupts in 500000, and timer B's of 25000 gives
    // 20 NMIs. The 5000 cycles beyond that let both last handlers finish without another one
    // starting. The third byte is the tenths register, which counts from power-up and not from the
    // timers' start, so the formula holds only while the result is below ten.
    EXPECT_THAT(test_machine_peek(0x02, 3), ElementsAre(50, 20, (started + 500000) / 100000));
}

TEST(Cia2, SnapshotKeepsTheNmiOfAnUnderflowThatTheCpuHasNotYetSeen) {
    test_machine_boot();
    test_machine_call(R"(
            lda #<nmi
            sta NMI_VECTOR
            lda #>nmi
            sta NMI_VECTOR+1
            lda #0
            sta $02
            sta $dd04
            lda #1
            sta $dd05
            lda #$81
            sta $dd0d
            lda #$09
            sta $dd0e
            rts
    nmi:    inc $02
            rti)");
    // Stops at the first point where the underflow is due by the clock but its handler has not
    // run. The timer is in one-shot mode and the handler never acknowledges the NMI, so a count of
    // 2 could only come from the restored machine delivering it twice, and 0 from losing it.
    test_machine_run_until([] { return maincpu_clk >= alarm_clk(cia2.ta.alarm); });
    ASSERT_TRUE(machine_write_snapshot(scratch_path("due.ysf")));
    ASSERT_TRUE(machine_read_snapshot(scratch_path("due.ysf")));
    test_machine_run(200);
    EXPECT_EQ(mem_ram[0x02], 1);
}

TEST(Cia2, PortASelectsTheVicBankAndReadsTheSerialLinesBack) {
    test_machine_boot();
    const std::string snapshot = scratch_path("bank.ysf");
    test_machine_call("lda #$3f\n sta $dd02\n lda #$11\n sta $dd00\n lda $dd00\n rts");
    // The bank is the complement of bits 0 and 1: %01 gives bank 2. The serial outputs are
    // inverted, so the set bit 4 pulls CLK low, which bit 6 reads back as 0 while DATA's bit 7
    // stays 1: $91.
    EXPECT_EQ(maincpu_regs.a, 0x91) << "CLK is pulled low";
    EXPECT_EQ(vic_bank(), 2);
    ASSERT_TRUE(machine_write_snapshot(snapshot));

    test_machine_call("lda #$24\n sta $dd00\n lda $dd00\n rts");
    EXPECT_EQ(maincpu_regs.a, 0x64) << "DATA is pulled low";
    EXPECT_EQ(vic_bank(), 3);

    ASSERT_TRUE(machine_read_snapshot(snapshot));
    EXPECT_EQ(vic_bank(), 2);
    EXPECT_EQ(mem_read(0xDD00), 0x91);

    interrupt_trigger_reset(maincpu_int_status);
    // The reset is only pending until the CPU runs. It turns port A into inputs, which read high,
    // and %11 selects bank 0.
    maincpu_run(1);
    EXPECT_EQ(vic_bank(), 0);
}

} // namespace
