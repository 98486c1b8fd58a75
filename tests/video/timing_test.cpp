// What the VIC-II does to the CPU's time, as 6502 programs find it.
#include "beam.h"

#include <gtest/gtest.h>

namespace {

constexpr clk_t frame = C64_PAL_CYCLES_PER_RFSH;

TEST(VicTiming, FetchesStealTheirCyclesFromALoopThatOnlyReads) {
    const struct {
        const char* name;
        int control, sprites, y, y_expand;
        unsigned cycles_left;
    } cases[] = {
        {"display off", 0x0b, 0x00, 100, 0, 19656},
        {"25 bad lines", 0x1b, 0x00, 100, 0, 18581},
        {"one sprite", 0x0b, 0x01, 100, 0, 19656 - 21 * 5},
        {"neighbours share a warning", 0x0b, 0xc0, 100, 0, 19656 - 21 * 7},
        {"a gap of one is not given back", 0x0b, 0x05, 100, 0, 19656 - 21 * 9},
        {"a gap of two is", 0x0b, 0x49, 100, 0, 19656 - 21 * 15},
        {"Y expansion", 0x0b, 0x02, 100, 0x02, 19656 - 42 * 5},
        {"Y matches twice a frame", 0x0b, 0x80, 10, 0, 19656 - 42 * 5},
        {"everything", 0x1b, 0xff, 100, 0, 18581 - 21 * 19},
    };
    test_machine_boot();
    test_machine_load("sei\nloop: jmp loop");
    for (const auto& c : cases) {
        poke({{0xd011, c.control}, {0xd015, c.sprites}, {0xd017, c.y_expand}});
        for (int sprite = 0; sprite < 8; ++sprite)
            poke(0xd001 + 2 * sprite, c.y);
        test_machine_run_frames(1);
        test_machine_run_until([] { return beam_line() == 2; });

        // A jump takes three cycles, so three frames hold as many jumps as one has cycles left.
        const clk_t start = maincpu_clk;
        maincpu_run(c.cycles_left);
        EXPECT_EQ(maincpu_clk - start, 3 * frame) << c.name;
    }
}

TEST(VicTiming, ABadLineLetsTheCpuFinishItsWrites) {
    // The CPU is held at its first read from cycle 11 on and goes on in cycle 54, while writes
    // still pass. The lda from cycle 8 reads in cycle 11 and loses 43. The sta writes there, and
    // only the following opcode waits, from 12, which makes 42. The three pushes of a brk from
    // cycle 9 fill 11 to 13, so 40 are left.
    const struct {
        const char* instruction;
        int start_cycle, length, stolen;
    } cases[] = {
        {"lda $8000", 8, 4, 43}, {"sta $8000", 8, 4, 42}, {"sta $8000", 9, 4, 43},
        {"sta $0400", 8, 4, 42}, {"sta $d020", 8, 4, 42}, {"inc $8000", 7, 6, 41},
        {"inc $8000", 6, 6, 42}, {"jsr $8000", 8, 6, 41}, {"jsr $8000", 6, 6, 43},
        {"brk", 9, 7, 40},       {"brk", 7, 7, 42},       {"brk", 6, 7, 43},
    };
    start_picture();
    for (const auto& c : cases) {
        finish_frame();
        maincpu_regs.pc = test_machine_load(c.instruction).origin;
        move_beam_to(51, c.start_cycle);
        maincpu_run(1);
        // Runs the alarms that are due without starting another instruction, so that cycles stolen
        // right after a final write are counted too.
        alarm_context_dispatch(maincpu_alarm_context, maincpu_clk);
        EXPECT_EQ(beam_cycle(), c.start_cycle + c.length + c.stolen)
            << c.instruction << " from cycle " << c.start_cycle;
    }
}

/// Counts raster interrupts in $02, and returns a function that runs to the next one's clock.
auto count_raster_interrupts() {
    test_machine_boot();
    // The CIA's interrupts are switched off and its pending ones cleared by the read, so only the
    // raster reaches the handler. Its inc $d019 writes the set bit back, which acknowledges the
    // interrupt.
    const program_t program = test_machine_call(R"(
        sei
        lda #$7f
        sta $dc0d
        lda $dc0d
        lda #<handler
        sta IRQ_VECTOR
        lda #>handler
        sta IRQ_VECTOR+1
        lda #1
        sta $d019
        sta $d01a
        cli
        rts
handler:
        inc $d019
        inc $02
        jmp IRQ_EXIT)");
    return [handler = program.symbols.at("handler")] {
        // Steps off the address where the last call stopped, or the search would end there at
        // once. The stop at handler + 3 is just behind inc $d019, before $02 is counted.
        maincpu_run(1);
        test_machine_run_until([&] { return maincpu_regs.pc == handler + 3; }, 2 * frame);
        return maincpu_int_status.irq_clk;
    };
}

TEST(VicTiming, TheRasterInterruptComesOnceAFrameAtTheStartOfItsLine) {
    const auto next_interrupt = count_raster_interrupts();
    for (const auto& [line, clock] : {std::pair{40, 40U * 63}, {300, 300U * 63}, {0, 1U}}) {
        poke({{0xd012, line}, {0xd011, 0x1b | hi(line) << 7}});
        test_machine_run_frames(1);
        const clk_t first = next_interrupt();
        EXPECT_EQ(first % frame, clock);
        EXPECT_EQ(next_interrupt() - first, frame);
    }
}

TEST(VicTiming, ACompareLineBeyondTheFrameNeverInterrupts) {
    count_raster_interrupts();
    for (int sprite = 0; sprite < 8; sprite += 3)
        show_sprite(sprite, 100, 100, 1);
    poke({{0xd012, 60}, {0xd011, 0x9b}});
    test_machine_run(500);
    mem_ram[0x02] = 0;
    test_machine_run_frames(4);
    EXPECT_EQ(mem_ram[0x02], 0);

    poke(0xd011, 0x1b);
    test_machine_run_frames(4);
    EXPECT_EQ(mem_ram[0x02], 4);
}

TEST(VicTiming, ARebaseOfTheClockDisturbsNeitherInterruptsNorThePicture) {
    const auto next_interrupt = count_raster_interrupts();
    show_sprite(5, 100, 50, 1); // Its Y also matches in line 306, so it is fetched across frames.
    poke(0xd012, 40);
    test_machine_run_frames(2);
    const frame_buffer_t before = vic_ii_frame_buffer();

    maincpu_clk_guard.clk_limit = 0xfffff + 3 * frame;
    // Stops two frames short of the limit, so the four frames below have to cross it. The clock
    // can be under the limit afterwards only if it was set back.
    test_machine_run(maincpu_clk_guard.clk_limit - maincpu_clk - 2 * frame);
    mem_ram[0x02] = 0;
    test_machine_run_frames(4);
    ASSERT_LT(maincpu_clk, maincpu_clk_guard.clk_limit);
    EXPECT_EQ(mem_ram[0x02], 4);
    // Holds only if the clock was moved by whole frames.
    EXPECT_EQ(next_interrupt() % frame, 40U * 63);
    EXPECT_EQ(vic_ii_frame_buffer().data, before.data);
}

} // namespace
