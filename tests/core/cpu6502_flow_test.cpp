// The 6502's branches, jumps and interrupts.

#include "core/recording_bus.h"

#include <gtest/gtest.h>

namespace {

using code_t = std::vector<uint8_t>;

constexpr uint8_t nop = 0xEA;
// The handlers lie in different pages, so the high byte of the program counter tells which one was
// entered.
constexpr uint16_t irq_handler = 0x4000;
constexpr uint16_t nmi_handler = 0x5000;

/// A processor in a sea of NOPs, with its vectors set.
struct Cpu6502Flow : testing::Test {
    recorded_cpu_t cpu;

    Cpu6502Flow() { start_over(); }

    // The fresh processor has lost its pointer to the alarms, and the vectors must be written
    // after the NOPs, which would cover them.
    void start_over() {
        cpu = {};
        cpu.int_status.alarms = &cpu.alarms;
        std::ranges::fill(cpu.ram, nop);
        put_le16(cpu.ram, irq_vector, irq_handler);
        put_le16(cpu.ram, nmi_vector, nmi_handler);
        cpu.regs.sp = 0xFF;
    }

    // The bytes above the stack pointer, the last pushed first. With the pointer at 0xFF there are
    // none. After an interrupt, byte 0 is the status and bytes 1 and 2 are the return address.
    code_t stack() const { return {&cpu.ram[0x101 + cpu.regs.sp], &cpu.ram[0x200]}; }
};

TEST_F(Cpu6502Flow, EachBranchTestsItsFlag) {
    const std::pair<int, int> branches[] = {{0x10, 0x80}, {0x50, 0x40}, {0x90, 0x01}, {0xD0, 0x02}};
    for (const auto& [on_clear, flag] : branches) {
        for (const bool wants_set : {false, true}) {
            for (const bool set : {false, true}) {
                // Adding 0x20 gives the branch on the opposite state of the same flag, such as
                // 0x30 for 0x10.
                cpu.load(0x1000, {u8(on_clear + 0x20 * wants_set), 0x10});
                // For a clear flag all the others are set, so a branch that tests the wrong one
                // shows.
                cpu.regs.set_status(u8(set ? flag : ~flag));
                EXPECT_EQ(cpu.step(), set == wants_set ? "3" : "2") << on_clear;
                EXPECT_EQ(cpu.regs.pc, set == wants_set ? 0x1012 : 0x1002) << on_clear;
            }
        }
    }
}

// A step returns its bus accesses, each with its cycle and address, and then the cycles it took. A
// branch counts from the instruction after it: from 0x10FD that is 0x10FF, so a distance of 1
// crosses a page and costs a fourth cycle, while from 0x10FE it does not.
TEST_F(Cpu6502Flow, JumpsAndBranchesLandWhereAndWhenTheyShould) {
    const struct {
        uint16_t from;
        code_t code;
        uint16_t to;
        const char* trace;
    } cases[] = {
        {0x10FD, {0x90, 0x01}, 0x1100, "4"},
        {0x10FE, {0x90, 0x01}, 0x1101, "3"},
        {0x1100, {0x90, 0xFD}, 0x10FF, "4"},
        {0x0002, {0x90, 0x80}, 0xFF84, "4"},
        {0x1000, {0x4C, 0x34, 0x12}, 0x1234, "3"},
        {0x20FC, {0x6C, 0xFF, 0x20, 0x77}, 0xEA77, "R3:20FF R3:2000 5"},
        {0xFFFF, {0x4C, 0x34, 0x12}, 0x1234, "R0:FFFF R0:0000 R0:0001 3"},
        {0xFFFE, {0xA9, 0x00}, 0x0000, "R0:FFFE R0:FFFF R0:0000 2"},
    };
    for (const auto& [from, code, to, trace] : cases) {
        start_over();
        // An indirect jump through 0x20FF takes its high byte from 0x2000, a NOP's 0xEA, and not
        // from here. The target is therefore 0xEA77 and not 0x5577.
        cpu.ram[0x2100] = 0x55;
        cpu.load(from, code);
        EXPECT_EQ(cpu.step(), trace) << from;
        EXPECT_EQ(cpu.regs.pc, to) << from;
    }
}

TEST_F(Cpu6502Flow, CallsAndBrkComeBackThroughTheStack) {
    cpu.ram[0x2000] = 0x60;
    cpu.ram[irq_handler] = 0x40;
    cpu.load(0x10FE, {0x20, 0x00, 0x20, 0x00});
    cpu.regs.set_status(0xCB);

    EXPECT_EQ(cpu.step(), "6");
    EXPECT_EQ(stack(), (code_t{0x00, 0x11}));
    EXPECT_EQ(cpu.step(), "6");
    EXPECT_EQ(cpu.regs.pc, 0x1101);

    EXPECT_EQ(cpu.step(), "V7:FFFE 7");
    EXPECT_EQ(stack(), (code_t{0xFB, 0x03, 0x11}));
    EXPECT_EQ(cpu.regs.status(), 0xFF);
    EXPECT_EQ(cpu.step(), "6");
    EXPECT_EQ(cpu.regs.pc, 0x1103);
    EXPECT_EQ(cpu.regs.status(), 0xFB);
    EXPECT_EQ(cpu.regs.sp, 0xFF);
}

TEST_F(Cpu6502Flow, AnIrqIsTakenAtTheBoundaryThatTheLastInstructionAllows) {
    constexpr uint8_t enabled = 0x00;
    constexpr uint8_t masked = flag_interrupt;
    const struct {
        const char* what;
        uint8_t status;
        code_t code;
        // The line must be up two cycles before an instruction ends to be served after it: cycle 0
        // of a NOP is in time, cycle 1 waits for the next instruction.
        clk_t asserted_after; ///< Cycles from the start of the first instruction.
        int return_offset;    ///< -1: never.
    } cases[] = {
        {"two cycles before the end", enabled, {nop}, 0, 1},
        {"in the last cycle", enabled, {nop}, 1, 2},
        {"masked", masked, {nop}, 0, -1},
        {"CLI acts late", masked, {0x58}, 0, 2},
        {"CLI that changes nothing", enabled, {0x58}, 0, 1},
        {"SEI acts late", enabled, {0x78}, 0, 1},
        {"SEI in time", enabled, {0x78}, 1, -1},
        {"SEI that changes nothing", masked, {0x78}, 0, -1},
        {"CLI then SEI lets one through", masked, {0x58, 0x78}, 0, 2},
        {"PLP clears I late", masked, {0x28}, 0, 2},
        {"PLP sets I late", enabled, {0x28}, 0, 1},
        {"RTI clears I at once", masked, {0x40}, 0, 1},
        {"before a taken branch", enabled, {0x90, 0x00}, 0, 2},
        {"within a taken branch", enabled, {0x90, 0x00}, 1, 3},
        {"within a branch across a page", enabled, {0x90, 0x20}, 2, 0x22},
    };
    // Close enough to the end of its page for a branch of 0x20 to leave it.
    constexpr uint16_t start = 0x10F0;
    for (const auto& [what, status, code, asserted_after, return_offset] : cases) {
        start_over();
        cpu.load(0x01F1, {u8(status ^ flag_interrupt), lo(start + 1), hi(start + 1)});
        cpu.regs.sp = 0xF0;
        cpu.regs.set_status(status);
        cpu.load(start, code);
        set_irq(cpu.int_status, 1, true, cpu.clk + asserted_after);
        for (int i = 0; i < 5; ++i)
            cpu.step();

        const bool taken = hi(cpu.regs.pc) == hi(irq_handler);
        // The return address on the stack shows after which instruction the interrupt came.
        EXPECT_EQ(taken ? get_le16(stack(), 1) - start : -1, return_offset) << what;
    }
}

TEST_F(Cpu6502Flow, AnNmiGoesFirstAndOnceAndPushesBClear) {
    cpu.load(0x1000, {});
    cpu.regs.set_status(flag_break | flag_decimal);
    // Two cycles back, so both requests are ripe before the first fetch.
    set_irq(cpu.int_status, 1, true, cpu.clk - 2);
    set_nmi(cpu.int_status, 2, true, cpu.clk - 2);

    // Seven cycles for the interrupt and two for the handler's first NOP. The second NOP then runs
    // undisturbed: the IRQ is masked now, and the NMI line, though still held, counts once.
    EXPECT_EQ(cpu.step(), "V0:FFFA 9");
    EXPECT_EQ(stack(), (code_t{0x28, 0x00, 0x10}));
    cpu.step();
    EXPECT_EQ(cpu.regs.pc, nmi_handler + 2);
}

TEST_F(Cpu6502Flow, AnIrqHeldBackByTheIFlagIsTakenWhenARunBeginsWithTheFlagClear) {
    cpu.load(0x1000, {});
    cpu.regs.set_status(flag_interrupt);
    set_irq(cpu.int_status, 1, true, cpu.clk - 2);
    EXPECT_EQ(cpu.step(), "2");
    EXPECT_EQ(cpu.step(), "2");

    // Changed from outside, with no instruction whose last cycle could delay it, so the interrupt
    // comes at once.
    cpu.regs.set_flag(flag_interrupt, false);
    EXPECT_EQ(cpu.step(), "V0:FFFE 9");
    EXPECT_EQ(cpu.regs.pc, irq_handler + 1);
}

// The computer's processor runs on without a break: an IRQ that the I flag held back must be taken
// where the instruction that lets it through allows, not at the next alarm.
TEST_F(Cpu6502Flow, InOneRunAnIrqIsTakenAsSoonAsAnInstructionLetsItThrough) {
    constexpr uint16_t resume = 0x2000;
    const struct {
        const char* what;
        code_t code;
        int instructions;
        const char* trace;
        uint16_t returns_to;
    } cases[] = {
        // CLI and PLP clear I in their last cycle, after the line was sampled: one NOP runs first.
        {"CLI", {0x58}, 3, "V4:FFFE 13", 0x1002},
        {"PLP", {0x28}, 3, "V6:FFFE 15", 0x1002},
        // A trap or the JAM's monitor changes the flag between instructions.
        {"BRK trap", {0x00}, 2, "trap V7:FFFE 16", resume},
        {"JAM", {0x02}, 2, "jam V0:FFFE 9", resume},
    };
    for (const auto& [what, code, instructions, trace, returns_to] : cases) {
        // In the traces the number after V is the cycle in which the interrupt begins. For CLI
        // that is 2 + 2 = 4, and with 7 for the interrupt and 2 for the handler's NOP the total is
        // 13.
        start_over();
        const auto clear_i_and_resume = [&] {
            cpu.regs.set_flag(flag_interrupt, false);
            cpu.regs.pc = resume;
        };
        // Answering true means that the trap has dealt with the BRK, which then fetches no vector
        // of its own.
        cpu.trap = [&] { return clear_i_and_resume(), true; };
        cpu.jam_answer = clear_i_and_resume;
        cpu.load(0x01F1, {0x00});
        cpu.regs.sp = 0xF0;
        cpu.regs.set_status(flag_interrupt);
        cpu.load(0x1000, code);
        set_irq(cpu.int_status, 1, true, cpu.clk - 2);

        EXPECT_EQ(cpu.run(instructions), trace) << what;
        EXPECT_EQ(get_le16(stack(), 1), returns_to) << what;
    }
}

TEST_F(Cpu6502Flow, AlarmsTrapsAndResetsAreServedInOrderBeforeTheFetch) {
    alarm_t alarm;
    alarm_init(alarm, cpu.alarms, "test", [&](clk_t late) {
        // The text shows how late the alarm was called and which opcode the processor had last
        // noted.
        cpu.trace += util_format("alarm+%u/%X ", late, cpu.last_opcode_info);
        late == 0 ? alarm_set(alarm, cpu.clk + 3) : alarm_unset(alarm);
    });
    cpu.load(0x1000, {});
    cpu.step();
    alarm_set(alarm, cpu.clk);
    set_irq(cpu.int_status, 1, true, cpu.clk - 2);
    interrupt_trigger_trap(cpu.int_status, [&](uint16_t pc) {
        cpu.trace += util_format("trap@%04X ", pc);
        interrupt_trigger_reset(cpu.int_status);
    });

    // The alarm sets itself 3 cycles ahead, the interrupt takes 7, and so it is called again 4
    // late. The trap sees the handler's address because the interrupt has already been entered,
    // and the reset it asks for comes before that second alarm.
    EXPECT_EQ(cpu.step(), "alarm+0/EA V0:FFFE trap@4000 reset alarm+4/0 9");
}

} // namespace
