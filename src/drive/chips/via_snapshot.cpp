// The snapshot module of a VIA.

#include "drive/chips/chip_snapshot.h"
#include "drive/chips/via.h"
#include "drive/unit.h"

namespace {

constexpr snapshot_version_t version{1, 0};

/// Pairs of flags share a byte.
constexpr uint8_t first_flag = 0x80;
constexpr uint8_t second_flag = 0x40;

constexpr uint8_t pack(bool first, bool second = false) {
    return (first ? first_flag : 0) | (second ? second_flag : 0);
}

/// The fields that the chip does not keep as the module does.
struct packed_t {
    uint16_t t1_count = 0;
    uint16_t t2_count = 0;
    uint8_t timers_running = 0;
    uint8_t pb7 = 0;
    uint8_t shift_count = 0;
    uint8_t ca2_cb2 = 0;
};

void transfer(snapshot_module_t& m, via_state_t& via, packed_t& packed) {
    for (const via_register_t reg : {via_pra, via_ddra, via_prb, via_ddrb})
        snapshot_module_byte(m, via.regs[reg]);
    snapshot_module_word(m, via.t1.latch);
    snapshot_module_word(m, packed.t1_count);
    snapshot_module_byte(m, via.regs[via_t2_low]);
    snapshot_module_word(m, packed.t2_count);
    snapshot_module_byte(m, packed.timers_running);
    for (const via_register_t reg : {via_sr, via_acr, via_pcr})
        snapshot_module_byte(m, via.regs[reg]);
    snapshot_module_byte(m, via.ifr);
    snapshot_module_byte(m, via.ier);
    snapshot_module_byte(m, packed.pb7);
    snapshot_module_byte(m, packed.shift_count);
    snapshot_module_byte(m, packed.ca2_cb2);
    snapshot_module_byte(m, via.port_a_in);
    snapshot_module_byte(m, via.port_b_in);
}

void restore_timers(via_state_t& via, const packed_t& packed) {
    const clk_t clk = via.unit->clk;
    via.regs[via_t1_latch_low] = lo(via.t1.latch);
    via.regs[via_t1_latch_high] = hi(via.t1.latch);
    // Timer 1 reads $FFFF in the cycle in which it runs out, whose flag the module holds, and
    // reloads in the next. Only with a latch of $FFFF may that count be the reload instead. A
    // drive whose idle loop has leapt to the time-out stands in that very cycle.
    const bool running_out = packed.t1_count == 0xFFFF && via.t1.latch != 0xFFFF;
    via.t1.zero_clk = running_out ? clk : clk + packed.t1_count + 1;
    via.t1.at_zero = running_out;
    via.t1.pb7 = (packed.pb7 != 0) != running_out;
    via.t1.pb7_high = via.t1.at_reload = false;
    via.t2_zero_clk = clk + packed.t2_count + 2;

    alarm_unset(via.t1_alarm);
    alarm_unset(via.t2_alarm);
    if ((packed.timers_running & first_flag) != 0)
        alarm_set(via.t1_alarm, via.t1.zero_clk + (running_out ? via.t1.period() : 0));
    if ((packed.timers_running & second_flag) != 0)
        alarm_set(via.t2_alarm, via.t2_zero_clk - 1);
}

} // namespace

bool via_write_snapshot_module(via_state_t& via, snapshot_t& snapshot) {
    via_run_due_timers(via);
    // The chip brings PB7 up to date only when it is read or the timer is changed.
    via_timer1_t t1 = via.t1;
    t1.catch_up(via.unit->clk, via.regs[via_acr]);
    packed_t packed{
        .t1_count = via.t1.count(via.unit->clk),
        .t2_count = via.t2_count(via.unit->clk),
        .timers_running = pack(alarm_is_pending(via.t1_alarm), alarm_is_pending(via.t2_alarm)),
        .pb7 = pack(t1.pb7_level()),
        .ca2_cb2 = pack(via.ca2_out, via.cb2_out),
    };
    snapshot_module_t m = snapshot_module_create(snapshot, via.name, version);
    transfer(m, via, packed);
    return snapshot_module_close(m);
}

bool via_read_snapshot_module(via_state_t& via, snapshot_t& snapshot) {
    auto m = snapshot_module_open(snapshot, via.name);
    if (!m || !snapshot_module_fits(*m, version, chip_module_rule, via.log))
        return false;
    packed_t packed;
    transfer(*m, via, packed);
    if (!snapshot_module_close(*m))
        return false;

    restore_timers(via, packed);
    // The processor's module has restored the clock at which its line fell, which the line's
    // being raised again must not move to now.
    cpu_int_status_t& status = via.unit->cpu.int_status;
    const clk_t irq_clk = status.irq_clk;
    via_update_irq(via);
    status.irq_clk = irq_clk;
    via.ca2_out = (packed.ca2_cb2 & first_flag) != 0;
    via.cb2_out = (packed.ca2_cb2 & second_flag) != 0;
    via.port_a_out = via.port_a();
    via.port_b_out = via.port_b();
    via.wiring->restore(*via.unit);
    return true;
}
