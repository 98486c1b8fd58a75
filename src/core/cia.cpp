// The registers of the CIA, and its interrupt line.

#include "core/cia.h"

#include <algorithm>

#include "core/cia_internal.h"
#include "services/bytes.h"

namespace {

/// Stands in for the mains frequency, from which the chip derives its tenths of a second.
constexpr clk_t tod_ticks = 100000;

constexpr uint8_t pb6 = 0x40;
constexpr uint8_t pb7 = 0x80;

cia_register_t register_at(uint16_t address) {
    // Only the low four bits count: 0xDC1D gives 0x0D, which is `cia_icr`.
    return static_cast<cia_register_t>(address & 0x0F);
}

void drive_line(const cia_state_t& cia, bool asserted, clk_t clk) {
    const auto set_line = cia.cpu.raises_nmi ? set_nmi : set_irq;
    set_line(*cia.cpu.int_status, cia.cpu.int_source, asserted, clk);
}

/// Sets a flag whose interrupt takes effect at once, and tells whether the mask let it through.
bool raise_flag(cia_state_t& cia, uint8_t flag) {
    // The flag is set even when the mask blocks the interrupt, so a program can still poll for it.
    cia.icr |= flag;
    const bool enabled = cia.regs[cia_icr] & flag;
    if (enabled)
        drive_line(cia, true, *cia.cpu.clk);
    return enabled;
}

void compare_tod(cia_state_t& cia) {
    // The flag is raised only on a match, and bit 7 joins it only if the mask let the interrupt
    // through.
    if (cia.tod.time == cia.tod.alarm_time && raise_flag(cia, icr_tod))
        cia.icr |= icr_interrupt;
}

void schedule_tod(cia_state_t& cia) {
    alarm_set(cia.alarm_tod, *cia.cpu.clk + tod_ticks);
}

void tod_alarm(cia_state_t& cia) {
    // Set again even while the time of day is stopped, so that ticking resumes without anyone
    // having to restart the alarm.
    schedule_tod(cia);
    if (!cia.tod.stopped) {
        cia_tod_advance(cia.tod);
        compare_tod(cia);
    }
}

void clk_overflow_callback(cia_state_t& cia, clk_t sub) {
    cia_rebase_timers(cia, sub);
    // The minimum keeps the clock from passing below 0: with `sub` 1000 and a read at 400, it
    // becomes 0, which stands for no read.
    cia.icr_read_clk -= std::min(sub, cia.icr_read_clk);
    cia.last_read_clk -= std::min(sub, cia.last_read_clk);
}

/// Lays the outputs of the timers that ask for it over bits 6 and 7 of a value of port B.
uint8_t with_timer_outputs(cia_state_t& cia, uint8_t value, clk_t clk) {
    const auto overlay = [&](cia_timer_unit_t& timer, uint8_t control, uint8_t pin) {
        if (!(control & cr_port_output))
            return;
        cia_catch_up(cia, timer, clk);
        // In toggle mode the pin shows the flip-flop, otherwise the output bit of the timer's
        // state; both are current only after the catch-up.
        const bool high = control & cr_toggle ? timer.toggle : timer.state & cia_timer_t::out;
        value = u8(high ? value | pin : value & ~pin);
    };
    // Laid over the finished port value, so a timer's output shows whatever the data direction
    // register says: 0xFF with PB6 low becomes 0xBF.
    overlay(cia.ta, cia.regs[cia_cra], pb6);
    overlay(cia.tb, cia.regs[cia_crb], pb7);
    return value;
}

void pulse_pc(const cia_state_t& cia) {
    if (cia.wiring.pulse_pc)
        cia.wiring.pulse_pc();
}

uint8_t output_a(const cia_state_t& cia) {
    return cia_port_output(cia.regs[cia_pra], cia.regs[cia_ddra]);
}

uint8_t output_b(const cia_state_t& cia) {
    return cia_port_output(cia.regs[cia_prb], cia.regs[cia_ddrb]);
}

uint8_t read_port_b(cia_state_t& cia, clk_t clk) {
    const uint8_t value = cia.wiring.read_pb ? cia.wiring.read_pb(cia) : output_b(cia);
    return with_timer_outputs(cia, value, clk);
}

void drive_port_a(cia_state_t& cia) {
    const uint8_t value = output_a(cia);
    if (value != cia.old_pa && cia.wiring.store_pa)
        cia.wiring.store_pa(cia, value);
    cia.old_pa = value;
}

void drive_port_b(cia_state_t& cia, clk_t clk) {
    // The timer outputs are part of the value compared, so a store that leaves the register alone
    // can still call the hook if a timer pin has changed since.
    const uint8_t value = with_timer_outputs(cia, output_b(cia), clk);
    if (value != cia.old_pb && cia.wiring.store_pb)
        cia.wiring.store_pb(cia, value, clk);
    cia.old_pb = value;
}

/// Returns the timer to which a latch, counter or control register belongs, brought up to `clk`.
cia_timer_unit_t& timer_at(cia_state_t& cia, cia_register_t reg, clk_t clk) {
    const bool a = reg == cia_ta_low || reg == cia_ta_high || reg == cia_cra;
    cia_timer_unit_t& timer = a ? cia.ta : cia.tb;
    cia_catch_up(cia, timer, clk);
    return timer;
}

void store_latch(cia_state_t& cia, cia_register_t reg, uint8_t value, clk_t clk) {
    // The timer is brought up to date first, so that the cycles before this store still run with
    // the old latch.
    cia_timer_unit_t& timer = timer_at(cia, reg, clk);
    if (reg == cia_ta_low || reg == cia_tb_low)
        cia_timer_set_latch_low(timer, value);
    else
        cia_timer_set_latch_high(timer, value);
    // The new latch may move the next underflow, so the alarm has to be worked out again.
    cia_schedule(timer);
}

void store_control(cia_state_t& cia, cia_register_t reg, uint8_t value, clk_t clk) {
    const bool a = reg == cia_cra;
    cia_timer_unit_t& timer = a ? cia.ta : cia.tb;
    // True only when the start bit goes from 0 in the stored value to 1 in the new one; starting a
    // timer sets its flip-flop high.
    if (value & ~cia.regs[reg] & cr_start)
        timer.toggle = true;
    // Timer A goes first because timer B may count its underflows.
    cia_catch_up(cia, cia.ta, clk);
    cia_catch_up(cia, timer, clk);
    if (!a && (value & crb_count_timer_a))
        cia_schedule(cia.ta);
    cia_timer_set_control(timer, value, a ? cra_counts_cycles(value) : crb_counts_cycles(value));
    cia_schedule(timer);
    // Force load acts once, at the store, so it is not kept and reads back as 0.
    cia.regs[reg] = value & ~cr_force_load;
}

void store_sdr(cia_state_t& cia, uint8_t value, clk_t clk) {
    cia.regs[cia_sdr] = value;
    // Timer A clocks the bits out, so it must be current and have its alarm considered anew. In
    // input mode the byte is merely stored.
    if (cia.regs[cia_cra] & cra_serial_output) {
        cia.sdr_valid = true;
        cia_catch_up(cia, cia.ta, clk);
        cia_schedule(cia.ta);
    }
}

void store_mask(cia_state_t& cia, uint8_t value, clk_t clk) {
    // Underflows before this store must be settled under the old mask.
    cia_catch_up_both(cia, clk);
    uint8_t& mask = cia.regs[cia_icr];
    // The set bit chooses between adding and removing the other bits given. From a mask of 0x01,
    // storing 0x82 gives 0x03, and storing 0x01 after that gives 0x02.
    mask = (value & icr_set_bits ? mask | value : mask & ~value) & icr_sources;
    // A flag that was already up interrupts now if the new mask enables it.
    cia_set_int_clk(cia, clk + 1);
    if (mask & icr_timer_a)
        cia_schedule(cia.ta);
    if (mask & icr_timer_b)
        cia_schedule(cia.tb);
}

/// A timer whose alarm has lapsed may have to interrupt again once the flags have been taken.
uint8_t current_flags(cia_state_t& cia) {
    cia_schedule(cia.ta);
    cia_schedule(cia.tb);
    return cia.icr;
}

uint8_t read_icr(cia_state_t& cia, clk_t clk) {
    // Noted before the catch-up, because `cia_set_int_clk` compares the cycle of an interrupt with
    // that of the latest read.
    cia.icr_read_clk = clk;
    cia_catch_up_both(cia, clk);
    if (cia.wiring.before_icr_read)
        cia.wiring.before_icr_read();
    const uint8_t flags = current_flags(cia);
    // Reading takes the flags, so they are copied first and a later read finds only newer ones.
    // The line is released a cycle after the read.
    cia.icr = 0;
    drive_line(cia, false, clk + 1);
    return flags;
}

uint8_t read_register(cia_state_t& cia, cia_register_t reg, clk_t clk) {
    switch (reg) {
    case cia_pra: return cia.wiring.read_pa ? cia.wiring.read_pa(cia) : output_a(cia);
    case cia_prb: {
        const uint8_t value = read_port_b(cia, clk);
        // The pulse comes after the value is taken, so whatever it sets off cannot change this
        // read.
        pulse_pc(cia);
        return value;
    }
    case cia_ta_low:
    case cia_tb_low: return lo(timer_at(cia, reg, clk).cnt);
    case cia_ta_high:
    case cia_tb_high: return hi(timer_at(cia, reg, clk).cnt);
    case cia_tod_tenths:
    case cia_tod_seconds:
    case cia_tod_minutes:
    // The difference gives the index within the time, from 0 for tenths to 3 for hours.
    case cia_tod_hours: return cia_tod_read(cia.tod, reg - cia_tod_tenths);
    case cia_icr: return read_icr(cia, clk);
    case cia_cra:
    case cia_crb: {
        // A one-shot timer clears its own start bit.
        const bool running = timer_at(cia, reg, clk).state & cia_timer_t::start;
        return u8((cia.regs[reg] & ~cr_start) | (running ? cr_start : 0));
    }
    default: return cia.regs[reg];
    }
}

void store_register(cia_state_t& cia, cia_register_t reg, uint8_t value, clk_t clk) {
    switch (reg) {
    case cia_pra:
    case cia_ddra:
        cia.regs[reg] = value;
        drive_port_a(cia);
        break;
    case cia_prb:
    case cia_ddrb:
        cia.regs[reg] = value;
        drive_port_b(cia, clk);
        if (reg == cia_prb)
            pulse_pc(cia);
        break;
    case cia_ta_low:
    case cia_ta_high:
    case cia_tb_low:
    case cia_tb_high: store_latch(cia, reg, value, clk); break;
    case cia_tod_tenths:
    case cia_tod_seconds:
    case cia_tod_minutes:
    case cia_tod_hours:
        cia_tod_store(cia.tod, reg - cia_tod_tenths, value, cia.regs[cia_crb] & crb_write_alarm);
        // A store to either the time or the alarm can make the two equal, so they are compared at
        // once.
        compare_tod(cia);
        break;
    case cia_sdr: store_sdr(cia, value, clk); break;
    case cia_icr: store_mask(cia, value, clk); break;
    case cia_cra:
    case cia_crb: store_control(cia, reg, value, clk); break;
    }
}

} // namespace

void cia_init(cia_state_t& cia, const std::string& name, const cia_cpu_t& cpu,
              const cia_wiring_t& wiring) {
    cia.name = name;
    cia.cpu = cpu;
    cia.wiring = wiring;
    cia.log = log_open(name);
    cia_init_timers(cia);
    alarm_init(cia.alarm_tod, *cpu.alarm_context, name + "_TOD", [&cia](clk_t) { tod_alarm(cia); });
    clk_guard_add_callback(*cpu.clk_guard, [&cia](clk_t sub) { clk_overflow_callback(cia, sub); });
}

void cia_reset(cia_state_t& cia) {
    const clk_t now = *cia.cpu.clk;
    cia.regs = {};
    cia.old_pa = cia.old_pb = 0xFF;
    for (cia_timer_unit_t* timer : {&cia.ta, &cia.tb}) {
        // Assigns only the timer part of the unit. Replacing the whole unit would wipe the alarm's
        // callback and its link to the context.
        static_cast<cia_timer_t&>(*timer) = {.clk = now};
        alarm_unset(timer->alarm);
    }
    cia.tod = {.latch = cia.tod.latch};
    schedule_tod(cia);
    cia.sdr_count = 0;
    cia.sdr_valid = false;
    cia.icr = 0;
    cia.icr_read_clk = cia.last_read_clk = 0;
    drive_line(cia, false, now);
}

void cia_stop_clock(cia_state_t& cia) {
    for (alarm_t* alarm : {&cia.ta.alarm, &cia.tb.alarm, &cia.alarm_tod})
        alarm_unset(*alarm);
}

uint8_t cia_read(cia_state_t& cia, uint16_t address) {
    // Reads that do not advance the CPU's clock, such as opcode fetches, take a cycle each here.
    clk_t clk = *cia.cpu.clk;
    // The first read at a clock gets that clock and later ones count on from it: three reads at
    // 500 take place at 500, 501 and 502.
    if (cia.last_read_clk < clk) {
        cia.last_read_clk = clk;
        cia.read_offset = 0;
    } else {
        clk = cia.last_read_clk + ++cia.read_offset;
    }
    return cia.last_read = read_register(cia, register_at(address), clk);
}

uint8_t cia_peek(cia_state_t& cia, uint16_t address) {
    const clk_t now = *cia.cpu.clk;
    switch (const cia_register_t reg = register_at(address)) {
    case cia_prb: return read_port_b(cia, now);
    case cia_tod_tenths:
    case cia_tod_seconds:
    case cia_tod_minutes:
    case cia_tod_hours: return cia.tod.time[reg - cia_tod_tenths];
    // Returns the flags without clearing them or releasing the line, unlike `read_icr`.
    case cia_icr: cia_catch_up_both(cia, now); return current_flags(cia);
    default: return cia_read(cia, address);
    }
}

void cia_store(cia_state_t& cia, uint16_t address, uint8_t value) {
    // A reference, since the CPU's own clock is moved below, and the hook may advance it before
    // the store's cycle is worked out.
    clk_t& clk = *cia.cpu.clk;
    if (*cia.cpu.rmw_flag) {
        // A read-modify-write instruction first writes back what it has read.
        *cia.cpu.rmw_flag = 0;
        // Puts the first write one cycle earlier: with the clock at 100, it lands in cycle 98 and
        // the real one in 99. The flag is already clear, so the inner call does not repeat this.
        --clk;
        cia_store(cia, address, cia.last_read);
        ++clk;
    }
    if (cia.wiring.before_store)
        cia.wiring.before_store();
    // The monitor can store while the clock still stands at 0.
    store_register(cia, register_at(address), value, std::max<clk_t>(clk, 1) - 1);
}

// Takes the cycle in which a flag counts as raised. After a mask store in cycle 99 it gets 100 and
// asserts the line for 101, unless an IRQ chip's flags were read in 99.
void cia_set_int_clk(cia_state_t& cia, clk_t clk) {
    // A read of the flags in the cycle before still holds the IRQ output off.
    if (!cia.cpu.raises_nmi && cia.icr_read_clk == clk - 1)
        return;
    // At least one flag must be both up and enabled: flags 0x02 under mask 0x01 do nothing.
    if (!(cia.regs[cia_icr] & cia.icr & icr_sources))
        return;
    // The line and bit 7 follow a cycle after the flag, too late for a read in this very cycle.
    drive_line(cia, true, clk + 1);
    if (cia.icr_read_clk != clk)
        cia.icr |= icr_interrupt;
}

void cia_set_flag(cia_state_t& cia) {
    raise_flag(cia, icr_flag);
}

void cia_set_sdr(cia_state_t& cia, uint8_t value) {
    // The byte is in place before the flag goes up, so whoever answers the interrupt finds it.
    cia.regs[cia_sdr] = value;
    raise_flag(cia, icr_serial);
}
