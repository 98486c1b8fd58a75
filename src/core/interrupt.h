// The interrupt lines of one CPU, the clocks that make their timing exact, and the emulator's own
// requests that wait for the end of an instruction: reset, a trap, the monitor.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>

#include "core/clk.h"

struct alarm_context_t;
struct snapshot_module_t;

// A source's lines, and the requests in `global_pending_int`.
constexpr unsigned IK_NONE = 0x00;
constexpr unsigned IK_NMI = 0x01;
constexpr unsigned IK_IRQ = 0x02;
constexpr unsigned IK_RESET = 0x04;
constexpr unsigned IK_TRAP = 0x08;
constexpr unsigned IK_MONITOR = 0x10;

/// Runs between two instructions, and is given the PC.
using interrupt_trap_func_t = std::function<void(uint16_t address)>;

struct cpu_int_status_t {
    unsigned global_pending_int = IK_NONE;
    clk_t irq_clk = 0; ///< When a source last pulled IRQ low.
    clk_t nmi_clk = 0; ///< When NMI last fell.

    // Both lines are wired-OR: one bit for each source that holds the line low.
    std::bitset<16> irq_sources;
    std::bitset<16> nmi_sources;

    clk_t num_last_stolen_cycles = 0; ///< Length of the latest stretch of stolen cycles.
    clk_t last_stolen_cycles_clk = 0; ///< When it ended and the CPU ran again.

    const clk_t* clk = nullptr; ///< The clock of the CPU that owns this record.
    /// The alarms of that CPU, through which a request stops it (`alarm_context_request`).
    alarm_context_t* alarms = nullptr;
    interrupt_trap_func_t trap_func;
};

/// Releases every line, drops every request and binds the record to its CPU's clock. The binding
/// to the CPU's alarms stays.
void interrupt_cpu_status_init(cpu_int_status_t& status, const clk_t& clk);

/// IRQ is level-triggered: it is requested while any source holds it.
void set_irq(cpu_int_status_t& status, int source, bool asserted, clk_t clk);

/// NMI is edge-triggered: only the first source to pull the line makes a request.
void set_nmi(cpu_int_status_t& status, int source, bool asserted, clk_t clk);

/// Sets both lines of a source from `IK_NMI` and `IK_IRQ` bits, at the owning CPU's clock.
void interrupt_set_int(cpu_int_status_t& status, int source, unsigned lines);

/// Sets a source's line but keeps the stored clock, as a restored snapshot needs it.
void interrupt_set_irq_noclk(cpu_int_status_t& status, int source, bool asserted);
void interrupt_set_nmi_noclk(cpu_int_status_t& status, int source, bool asserted);

/// Records that the CPU was halted for `count` cycles from `start`. A halted CPU does not sample
/// its lines, so their clocks move along.
void interrupt_steal_cycles(cpu_int_status_t& status, clk_t start, clk_t count);

void interrupt_trigger_reset(cpu_int_status_t& status);
void interrupt_ack_reset(cpu_int_status_t& status);

/// Queues a function for the next instruction boundary, in place of one that still waits.
void interrupt_trigger_trap(cpu_int_status_t& status, interrupt_trap_func_t trap_func);
void interrupt_do_trap(cpu_int_status_t& status, uint16_t address);

/// While on, the CPU calls the monitor's hooks before every instruction.
void interrupt_monitor_trap_on(cpu_int_status_t& status);
void interrupt_monitor_trap_off(cpu_int_status_t& status);

/// Moves the stored clocks later (`direction` > 0) or earlier (< 0), but not below 0.
void interrupt_cpu_status_time_warp(cpu_int_status_t& status, clk_t amount, int direction);

void interrupt_write_snapshot(cpu_int_status_t& status, snapshot_module_t& m);

/// Releases every line and drops every request but the monitor's. The chips pull their lines again
/// as their own modules are read.
bool interrupt_read_snapshot(cpu_int_status_t& status, snapshot_module_t& m);
