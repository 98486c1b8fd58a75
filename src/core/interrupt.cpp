/*
 * Keeps a CPU's pending requests in step with its interrupt lines and with the clocks at which
 * those lines fell. Every new request goes through one helper, which also notifies the CPU's alarm
 * context if one is bound. Stolen cycles push the stored clocks later, and a snapshot carries the
 * clocks but neither the lines nor the requests.
 */
#include "core/interrupt.h"

#include <utility>

#include "core/alarm.h"
#include "services/snapshot.h"

namespace {

// A line that falls while the CPU is halted is seen in the last stolen cycle.
clk_t as_seen_by_cpu(const cpu_int_status_t& status, clk_t clk) {
    // After a stretch that ended at 100, a line that fell at 95 counts as 99, and one that fell at
    // 100 keeps its clock.
    return status.last_stolen_cycles_clk > clk ? status.last_stolen_cycles_clk - 1 : clk;
}

/// Every request makes the CPU look at the requests before its next instruction.
void request(cpu_int_status_t& status, unsigned bits) {
    status.global_pending_int |= bits;
    if (status.alarms != nullptr)
        alarm_context_request(*status.alarms);
}

void transfer(snapshot_module_t& m, cpu_int_status_t& status) {
    snapshot_module_dword(m, status.irq_clk);
    snapshot_module_dword(m, status.nmi_clk);
    snapshot_module_dword(m, status.num_last_stolen_cycles);
    snapshot_module_dword(m, status.last_stolen_cycles_clk);
}

} // namespace

void interrupt_cpu_status_init(cpu_int_status_t& status, const clk_t& clk) {
    status = {.clk = &clk, .alarms = status.alarms};
}

void set_irq(cpu_int_status_t& status, int source, bool asserted, clk_t clk) {
    // The source's old bit decides whether the clock moves, so this comes before the bit is set. A
    // second source moves it even while the first holds the line.
    if (asserted && !status.irq_sources[source])
        status.irq_clk = as_seen_by_cpu(status, clk);
    interrupt_set_irq_noclk(status, source, asserted);
}

void set_nmi(cpu_int_status_t& status, int source, bool asserted, clk_t clk) {
    if (status.nmi_sources[source] == asserted)
        return;
    if (!asserted) {
        // A line that falls and rises within one cycle makes no edge.
        if (clk == status.nmi_clk)
            status.global_pending_int &= ~IK_NMI;
    } else if (status.nmi_sources.none() && !(status.global_pending_int & IK_NMI)) {
        // Reached only with the line high and no NMI pending, so a further source leaves the clock
        // of the first edge alone.
        request(status, IK_NMI);
        status.nmi_clk = as_seen_by_cpu(status, clk);
    }
    status.nmi_sources[source] = asserted;
}

void interrupt_set_int(cpu_int_status_t& status, int source, unsigned lines) {
    set_nmi(status, source, lines & IK_NMI, *status.clk);
    set_irq(status, source, lines & IK_IRQ, *status.clk);
}

void interrupt_set_irq_noclk(cpu_int_status_t& status, int source, bool asserted) {
    status.irq_sources[source] = asserted;
    if (status.irq_sources.any())
        request(status, IK_IRQ);
    else
        status.global_pending_int &= ~IK_IRQ;
}

void interrupt_set_nmi_noclk(cpu_int_status_t& status, int source, bool asserted) {
    // A new edge makes set_nmi stamp the current clock, so the stored one is put back afterwards.
    const clk_t nmi_clk = status.nmi_clk;
    set_nmi(status, source, asserted, *status.clk);
    status.nmi_clk = nmi_clk;
}

void interrupt_steal_cycles(cpu_int_status_t& status, clk_t start, clk_t count) {
    // Three cycles stolen from 10 end at 13; two more from 13 make one stretch of 5 that ends at
    // 15.
    const bool continues_last_stretch = start == status.last_stolen_cycles_clk;
    status.num_last_stolen_cycles =
        continues_last_stretch ? status.num_last_stolen_cycles + count : count;
    status.last_stolen_cycles_clk = start + count;
    status.irq_clk += count - 1;
    status.nmi_clk += count - 1;
}

void interrupt_trigger_reset(cpu_int_status_t& status) {
    request(status, IK_RESET);
}

void interrupt_ack_reset(cpu_int_status_t& status) {
    status.global_pending_int &= ~IK_RESET;
}

void interrupt_trigger_trap(cpu_int_status_t& status, interrupt_trap_func_t trap_func) {
    status.trap_func = std::move(trap_func);
    request(status, IK_TRAP);
}

void interrupt_do_trap(cpu_int_status_t& status, uint16_t address) {
    // Cleared before the call, so that a trap queued from within it stays pending.
    status.global_pending_int &= ~IK_TRAP;
    // Taken out first, because a trap may queue the next one.
    std::exchange(status.trap_func, nullptr)(address);
}

void interrupt_monitor_trap_on(cpu_int_status_t& status) {
    request(status, IK_MONITOR);
}

void interrupt_monitor_trap_off(cpu_int_status_t& status) {
    status.global_pending_int &= ~IK_MONITOR;
    // The monitor may have changed the registers, and so whether an IRQ gets through.
    if (status.alarms != nullptr)
        alarm_context_request(*status.alarms);
}

void interrupt_cpu_status_time_warp(cpu_int_status_t& status, clk_t amount, int direction) {
    // Going back by 8, a clock of 5 becomes 0; a direction of 0 changes nothing.
    for (clk_t* clk : {&status.irq_clk, &status.nmi_clk, &status.last_stolen_cycles_clk}) {
        if (direction > 0)
            *clk += amount;
        else if (direction < 0)
            *clk = *clk > amount ? *clk - amount : 0;
    }
}

void interrupt_write_snapshot(cpu_int_status_t& status, snapshot_module_t& m) {
    transfer(m, status);
}

bool interrupt_read_snapshot(cpu_int_status_t& status, snapshot_module_t& m) {
    status.irq_sources.reset();
    // Were a bit left set, a chip pulling its line again would meet the early return in set_nmi
    // and request nothing.
    status.nmi_sources.reset();
    status.global_pending_int &= IK_MONITOR;
    transfer(m, status);
    return !m.failed;
}
