// The timers of a CIA in the CPU's time. A running timer costs nothing: it has an alarm only while
// an interrupt, a port pin, the shift register or the other timer needs its underflows.

#include "core/cia_internal.h"

namespace {

bool b_counts_a(const cia_state_t& cia) {
    constexpr uint8_t bits = crb_count_timer_a | cr_start;
    return (cia.regs[cia_crb] & bits) == bits;
}

bool runs_continuously(uint8_t control) {
    return (control & (cr_start | cr_oneshot)) == cr_start;
}

/// Advances a timer, and notes its underflows in its interrupt flag and its flip-flop.
void update(cia_state_t& cia, cia_timer_unit_t& timer, clk_t clk) {
    if (const uint32_t underflows = cia_timer_update(timer, clk)) {
        cia.icr |= &timer == &cia.ta ? icr_timer_a : icr_timer_b;
        timer.toggle ^= underflows % 2 != 0;
    }
}

bool ta_underflows_needed(const cia_state_t& cia) {
    const bool may_interrupt = (cia.regs[cia_icr] & icr_timer_a) && !(cia.icr & icr_interrupt);
    return may_interrupt || (cia.regs[cia_cra] & (cr_port_output | cra_serial_output)) ||
           (cia.regs[cia_crb] & crb_count_timer_a);
}

/// Each underflow of timer A shifts one bit out.
void shift_one_bit(cia_state_t& cia) {
    if (cia.sdr_count != 0 && --cia.sdr_count == 0) {
        cia.icr |= icr_serial;
        if (cia.wiring.shift_out)
            cia.wiring.shift_out(cia.shift_reg);
    }
    if (cia.sdr_count == 0 && cia.sdr_valid) {
        cia.shift_reg = cia.regs[cia_sdr];
        cia.sdr_valid = false;
        cia.sdr_count = 8;
    }
}

void step_tb(cia_state_t& cia, clk_t clk) {
    cia_catch_up(cia, cia.tb, clk);
    cia.tb.state |= cia_timer_t::step;
    cia_schedule(cia.tb);
}

void ta_alarm(cia_state_t& cia) {
    const clk_t clk = alarm_clk(cia.ta.alarm);
    const uint8_t cra = cia.regs[cia_cra];
    update(cia, cia.ta, clk);
    alarm_unset(cia.ta.alarm);
    if (runs_continuously(cra) && cra_counts_cycles(cra) && ta_underflows_needed(cia))
        cia_schedule(cia.ta);
    if (cra & cra_serial_output)
        shift_one_bit(cia);
    if (b_counts_a(cia))
        step_tb(cia, clk);
    cia_set_int_clk(cia, clk);
}

void tb_alarm(cia_state_t& cia) {
    const clk_t clk = alarm_clk(cia.tb.alarm);
    const uint8_t crb = cia.regs[cia_crb];
    // A read of the flags in the cycle before is still clearing timer B's as the underflow sets it.
    if (cia.icr_read_clk == clk - 1)
        cia_timer_update(cia.tb, clk);
    else
        update(cia, cia.tb, clk);
    alarm_unset(cia.tb.alarm);
    if (runs_continuously(crb) && crb_counts_cycles(crb) && (cia.regs[cia_icr] & icr_timer_b))
        cia_schedule(cia.tb);
    cia_set_int_clk(cia, clk);
}

} // namespace

void cia_init_timers(cia_state_t& cia) {
    alarm_context_t& context = *cia.cpu.alarm_context;
    alarm_init(cia.ta.alarm, context, cia.name + "_TA", [&cia](clk_t) { ta_alarm(cia); });
    alarm_init(cia.tb.alarm, context, cia.name + "_TB", [&cia](clk_t) { tb_alarm(cia); });
    cia.ta.clk = cia.tb.clk = *cia.cpu.clk;
}

void cia_catch_up(cia_state_t& cia, cia_timer_unit_t& timer, clk_t clk) {
    const bool is_b = &timer == &cia.tb;
    if (is_b && b_counts_a(cia))
        cia_catch_up(cia, cia.ta, clk);
    const auto run_alarm = is_b ? tb_alarm : ta_alarm;
    while (alarm_is_pending(timer.alarm) && alarm_clk(timer.alarm) <= clk)
        run_alarm(cia);
    update(cia, timer, clk);
}

void cia_catch_up_both(cia_state_t& cia, clk_t clk) {
    cia_catch_up(cia, cia.ta, clk);
    cia_catch_up(cia, cia.tb, clk);
}

void cia_catch_up_timers(cia_state_t& cia) {
    cia_catch_up_both(cia, *cia.cpu.clk);
}

void cia_schedule(cia_timer_unit_t& timer) {
    const clk_t clk = cia_timer_next_underflow(timer);
    if (clk == clk_never)
        alarm_unset(timer.alarm);
    else
        alarm_set(timer.alarm, clk);
}

void cia_rebase_timers(cia_state_t& cia, clk_t sub) {
    // A timer that nobody has looked at may lag behind the new zero point. That lies a second in
    // the past, so no alarm is due before it, and the pending ones move with their context.
    for (cia_timer_unit_t* timer : {&cia.ta, &cia.tb}) {
        update(cia, *timer, sub);
        timer->clk -= sub;
    }
}
