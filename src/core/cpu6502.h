// The NMOS 6502 that serves as the computer's processor and as each drive's. It has no state of its
// own: all of that belongs to the bus policy (core/cpu6502_bus.h), so one processor may run inside
// a memory access of another.
//
// This file is the loop round the instructions: alarms, interrupts, requests and the fetch.

#pragma once

#include "core/cpu6502_opcodes.h"
#include "core/upcalls.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

/// A reset sets the processor's clock to this: the cycles that pass before the first fetch.
constexpr clk_t reset_cycles = 6;

/// An interrupt is noticed if its line was low before the instruction's last two cycles.
template <cpu6502_bus Bus>
bool cpu6502_sampled(Bus bus, clk_t asserted_clk) {
    const clk_t delay = (bus.last_opcode_info() & OPINFO_DELAYS_INTERRUPT) != 0 ? 3 : 2;
    return bus.clk() >= asserted_clk + delay;
}

/// The IRQ is masked by the I flag as it stood before the last instruction's last cycle.
template <cpu6502_bus Bus>
bool cpu6502_irq_masked(Bus bus) {
    const uint32_t info = bus.last_opcode_info();
    return (bus.regs().flag(flag_interrupt) && (info & OPINFO_DISABLES_IRQ) == 0) ||
           (info & OPINFO_ENABLES_IRQ) != 0;
}

/// Many programs run for good with an IRQ pending and masked, which should cost them nothing.
template <cpu6502_bus Bus>
bool cpu6502_has_request(Bus bus) {
    const unsigned pending = bus.int_status().global_pending_int;
    if (pending == IK_NONE) [[likely]]
        return false;
    return pending != IK_IRQ || !cpu6502_irq_masked(bus);
}

/// Enters the NMI or the IRQ if one is due, and says whether it did.
template <cpu6502_bus Bus>
bool cpu6502_take_interrupt(Bus bus) {
    cpu_int_status_t& status = bus.int_status();
    if ((status.global_pending_int & IK_NMI) != 0 && cpu6502_sampled(bus, status.nmi_clk)) {
        status.global_pending_int &= ~IK_NMI;
        cpu6502_enter_handler(bus, nmi_vector, false);
    } else if ((status.global_pending_int & IK_IRQ) != 0 && !cpu6502_irq_masked(bus) &&
               cpu6502_sampled(bus, status.irq_clk)) {
        cpu6502_enter_handler(bus, irq_vector, false);
    } else {
        return false;
    }
    // To the chips the entry is a BRK, whose cycles it shares.
    bus.last_opcode_info() = 0;
    bus.clk() += interrupt_cycles;
    return true;
}

/// Whether the CPU has to look at its requests before the next instruction: always while one
/// waits, but for an IRQ that the I flag masks, which only an instruction that clears the flag can
/// let through.
template <cpu6502_bus Bus>
bool cpu6502_request_waits(Bus bus) {
    const unsigned pending = bus.int_status().global_pending_int;
    return pending != IK_NONE && (pending != IK_IRQ || !bus.regs().flag(flag_interrupt) ||
                                  (bus.last_opcode_info() & OPINFO_DISABLES_IRQ) != 0);
}

/// Serves interrupts, the trap, the reset and the monitor. A trap may request either of the last
/// two, which then follow at once.
template <cpu6502_bus Bus>
void cpu6502_serve_requests(Bus bus) {
    cpu_int_status_t& status = bus.int_status();
    if ((status.global_pending_int & IK_MONITOR) != 0)
        mon_after_instruction(bus.memspace());
    const bool interrupt_taken = cpu6502_take_interrupt(bus);
    if ((status.global_pending_int & IK_TRAP) != 0)
        interrupt_do_trap(status, bus.regs().pc);
    if ((status.global_pending_int & IK_RESET) != 0) {
        interrupt_ack_reset(status);
        bus.reset();
    }
    if ((status.global_pending_int & IK_MONITOR) != 0)
        mon_before_instruction(bus.memspace(), interrupt_taken);
    alarm_context_dispatch(bus.alarms(), bus.clk());
}

/// Runs the due alarms and serves the requests, at the clock at which the CPU stops.
template <cpu6502_bus Bus>
[[gnu::noinline]] void cpu6502_stop(Bus bus) {
    alarm_context_dispatch(bus.alarms(), bus.clk());
    if (cpu6502_has_request(bus))
        cpu6502_serve_requests(bus);
    if (!cpu6502_request_waits(bus))
        alarm_context_requests_served(bus.alarms());
}

struct cpu6502_code_t {
    uint8_t opcode;
    uint16_t operand;
};

/// Three bytes are fetched whatever the instruction's length, and take no time.
template <cpu6502_bus Bus>
cpu6502_code_t cpu6502_fetch(Bus bus, uint16_t pc, clk_t& clk) {
    if (const uint8_t* code = bus.code_at(pc)) [[likely]]
        return {code[0], word(code[1], code[2])};
    bus.clk() = clk;
    bus.regs().pc = pc;
    const uint8_t opcode = bus.read(pc);
    const uint8_t low = bus.read(u16(pc + 1));
    const cpu6502_code_t code = {opcode, word(low, bus.read(u16(pc + 2)))};
    clk = bus.clk();
    return code;
}

/// How far into an instruction its last access through the page tables falls, as the cycle
/// counted from its first: the write of a store or a read-modify-write, or the read of a load,
/// which a page crossing by the index named here delays by one. An instruction that reaches only
/// its own bytes, the zero page and the stack may be given any cycle within it.
struct cpu6502_reach_t {
    enum class crossing_t : uint8_t { none, by_x, by_y, by_pointer_y };
    uint8_t cycle = 0;
    crossing_t crossing = crossing_t::none;
};

constexpr std::array<cpu6502_reach_t, 256> cpu6502_reaches = [] {
    using enum cpu6502_reach_t::crossing_t;
    std::array<cpu6502_reach_t, 256> reaches{};
    for (size_t opcode = 0; opcode < reaches.size(); ++opcode) {
        const auto [op, mode] = cpu6502_decode(u8(opcode));
        const cpu6502_mode_timing_t& timing = cpu6502_timing(mode);
        cpu6502_reach_t& reach = reaches[opcode];
        // A store is made in the last cycle, one before the clock with which it is called.
        if (cpu6502_stores(op))
            reach.cycle = u8(timing.store - 1);
        else if (cpu6502_modifies(op) && mode != ADDR_MODE_ACCUMULATOR)
            reach.cycle = u8(timing.modify - 1);
        else
            reach = {u8(timing.read), mode == ADDR_MODE_ABSOLUTE_X   ? by_x
                                      : mode == ADDR_MODE_ABSOLUTE_Y ? by_y
                                      : mode == ADDR_MODE_INDIRECT_Y ? by_pointer_y
                                                                     : none};
    }
    return reaches;
}();

/// No instruction reaches further: a read-modify-write through a pointer writes in its eighth
/// cycle, and a page crossing delays only loads, which read by their fifth.
constexpr clk_t cpu6502_longest_reach = 7;
static_assert(std::ranges::max(cpu6502_reaches, {}, &cpu6502_reach_t::cycle).cycle ==
              cpu6502_longest_reach);

/// Returns the cycle of the last access through the page tables of the instruction about to run.
template <cpu6502_bus Bus>
clk_t cpu6502_reach(Bus bus, cpu6502_code_t code) {
    using enum cpu6502_reach_t::crossing_t;
    const cpu6502_reach_t reach = cpu6502_reaches[code.opcode];
    const cpu_regs_t& regs = bus.regs();
    const auto crosses = [](int low, uint8_t index) { return low + index > 0xFF ? 1 : 0; };
    switch (reach.crossing) {
    case by_x: return reach.cycle + crosses(lo(code.operand), regs.x);
    case by_y: return reach.cycle + crosses(lo(code.operand), regs.y);
    case by_pointer_y: return reach.cycle + crosses(bus.zero_page()[lo(code.operand)], regs.y);
    default: return reach.cycle;
    }
}

/// Lets every instruction run that the condition of `cpu6502_run` has let begin.
struct cpu6502_every_instruction_t {
    constexpr bool operator()(clk_t /*clk*/, cpu6502_code_t /*code*/) const { return true; }
};

/// An opcode that jams the processor, and so one that hardly ever runs.
constexpr uint8_t cpu6502_rarest_opcode = 0x02;

/// Runs the instruction of an opcode. The compiler turns the comparisons into one jump table and
/// keeps the instructions inside the loop, where the PC and the loop's own state stay in the host's
/// registers. The last alternative becomes the table's default: with a JAM there, rather than $FF,
/// the table covers all 256 values and needs no test of the range. (Handlers in a table, each
/// ending in its own jump to the next, were measured slower: every handler that calls out has to
/// save and restore those registers.)
template <cpu6502_bus Bus, size_t... index>
void cpu6502_execute(cpu6502_instruction_t<Bus> instruction, uint8_t code,
                     std::index_sequence<index...>) {
    constexpr auto opcode_at = [](size_t i) { return u8(i < cpu6502_rarest_opcode ? i : i + 1); };
    const bool found =
        ((code == opcode_at(index) && (instruction.template execute<opcode_at(index)>(), true)) ||
         ...);
    if (!found)
        instruction.template execute<cpu6502_rarest_opcode>();
}

/// Runs whole instructions for as long as `keep_running`, which is asked before each with the
/// clock, returns true. Once the requests before an instruction have been served and it has been
/// fetched, `fits` may still stop the processor in front of it; it is asked with the clock and the
/// instruction's bytes.
template <cpu6502_bus Bus, std::predicate<clk_t> Condition,
          std::predicate<clk_t, cpu6502_code_t> Fits = cpu6502_every_instruction_t>
[[gnu::flatten]] void cpu6502_run(Bus bus, Condition keep_running, Fits fits = {}) {
    // The registers may have changed since the last run, by the monitor or a trap, and with them
    // whether a request waits.
    if (cpu6502_request_waits(bus))
        alarm_context_request(bus.alarms());
    uint16_t pc = bus.regs().pc;
    clk_t clk = bus.clk();
    while (keep_running(clk)) {
        // One comparison finds both a due alarm and a waiting request.
        if (clk >= bus.alarms().stop_clk) [[unlikely]] {
            bus.clk() = clk;
            bus.regs().pc = pc;
            cpu6502_stop(bus);
            clk = bus.clk();
            pc = bus.regs().pc;
        }

        const cpu6502_code_t code = cpu6502_fetch(bus, pc, clk);
        // What the last instruction left for the interrupts holds until another runs.
        if (!fits(clk, code)) [[unlikely]]
            break;
        const auto [opcode, operand] = code;
        bus.last_opcode_info() = opcode;
        cpu6502_execute(cpu6502_instruction_t<Bus>(bus, pc, clk, operand), opcode,
                        std::make_index_sequence<255>{});
    }
    bus.clk() = clk;
    bus.regs().pc = pc;
}
