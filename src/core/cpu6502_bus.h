// The bus policy of the 6502: everything in which the computer's processor and a drive's differ.
//
// A policy is a small handle, copied freely, whose members the compiler expands into the
// instruction loop. Its state lives elsewhere, because chips, traps and the monitor read and change
// that state while an instruction is under way.
//
// The clock at an access: a read happens with the clock at the cycle of the read, a store with the
// clock at the end of the instruction, one cycle after the write. An access may move the clock.
// While instructions run, the processor counts in a copy of `clk` that the host keeps in a
// register; it writes the copy back before every call that may look at the clock or move it, and
// reads it again afterwards.

#pragma once

#include "core/alarm.h"
#include "core/clk.h"
#include "core/cpu_regs.h"
#include "core/interrupt.h"
#include "core/monitor_interface.h"

#include <concepts>
#include <cstdint>

template <typename Bus>
concept cpu6502_bus = requires(Bus bus, uint16_t address, uint8_t offset, uint8_t value) {
    // The processor's state. `rmw_flag` is 1 during the one store of a read-modify-write
    // instruction; a chip that cares makes up the write of the old value itself.
    { bus.regs() } -> std::same_as<cpu_regs_t&>;
    { bus.clk() } -> std::same_as<clk_t&>;
    { bus.last_opcode_info() } -> std::same_as<uint32_t&>;
    { bus.rmw_flag() } -> std::same_as<int&>;
    { bus.alarms() } -> std::same_as<alarm_context_t&>;
    { bus.int_status() } -> std::same_as<cpu_int_status_t&>;
    { bus.memspace() } -> std::same_as<memspace_t>;

    // Accesses through the page tables, which reach the chips and the watchpoints.
    { bus.read(address) } -> std::same_as<uint8_t>;
    bus.store(address, value);
    // Reads the two bytes of an interrupt vector through the page tables.
    { bus.read_vector(address) } -> std::same_as<uint16_t>;
    // The byte behind an address where no chip and no watchpoint sees the access, so that the
    // processor may read or change it without a call, and without handing over its clock; else
    // null. The last is for the stores that take the way round the page tables.
    { bus.plain_read(address) } -> std::convertible_to<const uint8_t*>;
    { bus.plain_store(address) } -> std::convertible_to<uint8_t*>;
    { bus.plain_zero_page_store(offset) } -> std::convertible_to<uint8_t*>;

    // The fetch window: the three bytes at an address if they lie in plain memory, else null, and
    // they are read through the page tables.
    { bus.code_at(address) } -> std::convertible_to<const uint8_t*>;

    // The ways round the page tables: the 256 bytes of the zero page and of the stack, and the
    // plain stores to the zero page.
    { bus.zero_page() } -> std::convertible_to<const uint8_t*>;
    { bus.stack_page() } -> std::same_as<uint8_t*>;
    bus.store_zero_page(offset, value);

    // The SO pin, with the clock at the cycle in which the processor uses V. The first is called
    // as PHP, BVC or BVS looks at V, and may set it; the second as ADC, SBC, ARR, BIT, CLV or an
    // instruction made of these leaves V clear.
    bus.before_overflow_test();
    bus.overflow_cleared();

    // Called for BRK, with its 7 cycles counted and the PC still on it. If a trap is installed
    // there, it serves the trap, moves the PC on and returns true.
    { bus.serve_trap() } -> std::same_as<bool>;
    // Called for a JAM opcode, with no cycle counted and the PC still on it.
    bus.jam();
    // Carries out a requested reset, from clearing the interrupt status to loading the PC.
    bus.reset();
};
