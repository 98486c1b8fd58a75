/*
 * Runs a VIA's ports, control lines, two timers and interrupt flags. Accesses are decoded by the
 * low four address bits and reach the pins through the wiring. The timers are not stepped: each
 * keeps the clock of its zero, from which a count is worked out when read, while an alarm raises
 * its flag. The control lines' modes are decoded from the PCR at each use. Changes to the flags or
 * the enables end in `via_update_irq`.
 */
#include "drive/chips/via.h"

#include "drive/unit.h"

#include <algorithm>

namespace {

// The interrupt flags.
constexpr uint8_t int_ca2 = 0x01;
constexpr uint8_t int_ca1 = 0x02;
constexpr uint8_t int_cb2 = 0x08;
constexpr uint8_t int_cb1 = 0x10;
constexpr uint8_t int_t2 = 0x20;
constexpr uint8_t int_t1 = 0x40;
constexpr uint8_t int_any = 0x80; ///< In a write of the enables: set them rather than clear them.

constexpr uint8_t acr_t1_continuous = 0x40;
constexpr uint8_t acr_t1_on_pb7 = 0x80;
constexpr uint8_t pb7_pin = 0x80;

/// What CA2 or CB2 is for. The independent inputs keep their flag when the port is accessed.
enum class c2_mode_t {
    // The order is that of the three mode bits in the PCR, which are cast straight to this type.
    // `signal_c2` relies on it too: modes below `handshake` are inputs, and of those, `rising` and
    // the one after it flag a high level.
    falling,
    falling_independent,
    rising,
    rising_independent,
    handshake,
    pulse,
    low,
    high,
};

/// The two control lines of one port.
struct control_t {
    bool c1_rising;
    c2_mode_t c2_mode;
    bool& c2_out;
    uint8_t c1_flag;
    uint8_t c2_flag;
};

control_t control_a(via_state_t& via) {
    const uint8_t pcr = via.regs[via_pcr];
    // A PCR of 0x0A gives CA1 the falling edge, as bit 0 is clear, and CA2 the mode 0x0A >> 1 & 7
    // = 5, which is `pulse`.
    return {(pcr & 0x01) != 0, static_cast<c2_mode_t>(pcr >> 1 & 7), via.ca2_out, int_ca1, int_ca2};
}

control_t control_b(via_state_t& via) {
    const uint8_t pcr = via.regs[via_pcr];
    return {(pcr & 0x10) != 0, static_cast<c2_mode_t>(pcr >> 5), via.cb2_out, int_cb1, int_cb2};
}

void raise_flags(via_state_t& via, uint8_t flags) {
    via.ifr |= flags;
    via_update_irq(via);
}

void clear_flags(via_state_t& via, uint8_t flags) {
    if ((via.ifr & flags) == 0)
        return;
    via.ifr &= u8(~flags);
    via_update_irq(via);
}

/// An access of a port's data register acknowledges its control lines.
void acknowledge(via_state_t& via, const control_t& control) {
    const bool independent = control.c2_mode == c2_mode_t::falling_independent ||
                             control.c2_mode == c2_mode_t::rising_independent;
    clear_flags(via, independent ? control.c1_flag : control.c1_flag | control.c2_flag);
}

/// It also pulls the second line low: for a moment, or until the other side answers on the first.
void handshake(via_state_t& via, const control_t& control) {
    acknowledge(via, control);
    // The line is left low for a handshake and high for a pulse, whose low moment is over when the
    // access ends.
    if (control.c2_mode == c2_mode_t::handshake || control.c2_mode == c2_mode_t::pulse)
        control.c2_out = control.c2_mode == c2_mode_t::pulse;
}

bool ca2_pulses(via_state_t& via) {
    return control_a(via).c2_mode == c2_mode_t::pulse;
}

// The former level is not kept, so a call counts as a change of the line. In handshake mode the
// active edge is the other side's answer, which lets the second line go high again.
void signal_c1(via_state_t& via, const control_t& control, bool level) {
    if (level != control.c1_rising)
        return;
    if (control.c2_mode == c2_mode_t::handshake)
        control.c2_out = true;
    raise_flags(via, control.c1_flag);
}

void signal_c2(via_state_t& via, const control_t& control, bool level) {
    const bool is_input = control.c2_mode < c2_mode_t::handshake;
    if (is_input && level == (control.c2_mode >= c2_mode_t::rising))
        raise_flags(via, control.c2_flag);
}

void t1_alarm(via_state_t& via) {
    // In continuous mode the next time-out is counted from when this one was due, so a late alarm
    // does not stretch the period.
    if ((via.regs[via_acr] & acr_t1_continuous) != 0)
        alarm_set(via.t1_alarm, alarm_clk(via.t1_alarm) + via.t1.period());
    else
        alarm_unset(via.t1_alarm);
    raise_flags(via, int_t1);
}

void t2_alarm(via_state_t& via) {
    alarm_unset(via.t2_alarm);
    raise_flags(via, int_t2);
}

/// Writes a latch byte or the mode. The periods up to now still belong to the old ones.
void store_t1(via_state_t& via, via_register_t reg, uint8_t value, clk_t clk) {
    via.t1.catch_up(clk, via.regs[via_acr]);
    const uint8_t old_acr = via.regs[via_acr];
    via.regs[reg] = value;
    via.t1.latch = word(via.regs[via_t1_latch_low], via.regs[via_t1_latch_high]);
    via.t1.change_mode(old_acr, via.regs[via_acr]);
    // Remembered for `catch_up` and for the next change of mode, which treat a time-out in this
    // cycle apart.
    if (reg == via_acr)
        via.t1.zero_at_acr = via.t1.at_zero;
    if (reg == via_t1_latch_high)
        clear_flags(via, int_t1);
}

void start_t1(via_state_t& via, clk_t clk) {
    via.t1.zero_clk = clk + via.t1.period();
    via.t1.pb7 = via.t1.pb7_high = false;
    alarm_set(via.t1_alarm, via.t1.zero_clk);
}

// The low byte has waited in its register until now. With a count of 5 at cycle 100, the alarm is
// due at 107 and the zero is at 108.
void start_t2(via_state_t& via, uint8_t high, clk_t clk) {
    via.regs[via_t2_high] = high;
    const clk_t underflow = clk + word(via.regs[via_t2_low], high) + 2;
    via.t2_zero_clk = underflow + 1;
    alarm_set(via.t2_alarm, underflow);
    clear_flags(via, int_t2);
}

void store_port_a(via_state_t& via, via_register_t reg, uint8_t value) {
    via.regs[reg] = value;
    // The wiring gets the new level while `port_a_out` still holds the old one, so it can tell
    // which pins change.
    via.wiring->store_port_a(*via.unit, via.port_a(), reg == via_pra && ca2_pulses(via));
    via.port_a_out = via.port_a();
}

void store_port_b(via_state_t& via, via_register_t reg, uint8_t value) {
    via.regs[reg] = value;
    via.wiring->store_port_b(*via.unit, via.port_b());
    via.port_b_out = via.port_b();
}

void store_pcr(via_state_t& via, uint8_t value) {
    if (via.wiring->store_pcr != nullptr && value != via.regs[via_pcr])
        via.wiring->store_pcr(*via.unit, value);
    via.regs[via_pcr] = value;
    // Even an unchanged PCR value releases a line that a handshake holds low.
    for (const control_t& control : {control_a(via), control_b(via)})
        control.c2_out = control.c2_mode != c2_mode_t::low;
}

void store_register(via_state_t& via, via_register_t reg, uint8_t value) {
    // Timer stores are dated one cycle back. With a latch of 10, and so a period of 12, a start at
    // clock 101 puts the zero at 100 + 12 = 112, and the counter reads 112 - 101 - 1 = 10 in that
    // same cycle.
    const clk_t clk = via.unit->clk - 1;
    switch (reg) {
    case via_prb: handshake(via, control_b(via)); [[fallthrough]];
    case via_ddrb: store_port_b(via, reg, value); break;
    case via_pra: handshake(via, control_a(via)); [[fallthrough]];
    case via_pra_no_handshake: store_port_a(via, via_pra, value); break;
    case via_ddra: store_port_a(via, reg, value); break;
    case via_t1_counter_low: store_t1(via, via_t1_latch_low, value, clk); break;
    case via_t1_counter_high:
        store_t1(via, via_t1_latch_high, value, clk);
        start_t1(via, clk);
        break;
    case via_t1_latch_low:
    case via_t1_latch_high:
    case via_acr: store_t1(via, reg, value, clk); break;
    case via_t2_high: start_t2(via, value, clk); break;
    case via_t2_low:
    case via_sr: via.regs[reg] = value; break;
    case via_pcr: store_pcr(via, value); break;
    case via_ifr: clear_flags(via, value); break;
    case via_ier:
        // Bit 7 says what happens to the other bits that are 1: with enables 0x40, writing 0xA0
        // gives 0x60, and writing 0x20 then gives 0x40 again.
        via.ier = u8((value & int_any) != 0 ? (via.ier | value) & ~int_any : via.ier & ~value);
        via_update_irq(via);
        break;
    }
}

uint8_t read_port_b(via_state_t& via, clk_t clk) {
    // Reading port B clears flags but does not pull CB2 low, unlike CA2 in a read of port A.
    acknowledge(via, control_b(via));
    via.port_b_in = via.wiring->read_port_b(*via.unit);
    const uint8_t value = via.port_b(via.port_b_in);
    if ((via.regs[via_acr] & acr_t1_on_pb7) == 0)
        return value;
    via.t1.catch_up(clk, via.regs[via_acr]);
    return u8(via.t1.pb7_level() ? value | pb7_pin : value & ~pb7_pin);
}

uint8_t read_register(via_state_t& via, via_register_t reg) {
    const clk_t clk = via.unit->clk;
    const clk_t read_clk = via.access.begin_read(clk);
    // An alarm that is due now may not have run yet. Its flag must be up before the register is
    // read, or a read that clears the flag would be followed by the same time-out raising it.
    if (reg >= via_t1_counter_low && reg <= via_ier)
        via_run_due_timers(via);

    switch (reg) {
    case via_prb: return read_port_b(via, read_clk);
    case via_pra:
        handshake(via, control_a(via));
        return via.port_a_in = via.wiring->read_port_a(*via.unit, ca2_pulses(via));
    case via_pra_no_handshake: return via.port_a_in = via.wiring->read_port_a(*via.unit, false);
    case via_t1_counter_low: clear_flags(via, int_t1); return lo(via.t1.count(clk));
    case via_t1_counter_high: return hi(via.t1.count(clk));
    case via_t2_low: clear_flags(via, int_t2); return lo(via.t2_count(clk));
    case via_t2_high: return hi(via.t2_count(clk));
    // Bit 7 is worked out rather than stored: flags 0x42 with enables 0x40 read as 0xC2.
    case via_ifr: return (via.ifr & via.ier) != 0 ? via.ifr | int_any : via.ifr;
    case via_ier: return via.ier | int_any;
    default: return via.regs[reg];
    }
}

/// A zero clock that has passed is moved ahead by whole turns of the 16 bits. Timer 2 keeps its
/// count that way. Timer 1 keeps it only until its first reload, but always keeps the times of its
/// flag.
void rebase(via_state_t& via, clk_t sub) {
    const clk_t clk = via.unit->clk;
    // The unit's clock has already been reduced here. With a zero at 100050, 100000 taken off and
    // the clock now at 60, the difference of -10 becomes 65526, and the zero moves to 65586.
    via.t1.zero_clk = clk + u16(via.t1.zero_clk - sub - clk);
    via.t2_zero_clk = clk + u16(via.t2_zero_clk - sub - clk);
    via.access.rebase(sub);
}

} // namespace

// The counter shows 0xFFFF for one cycle at its zero, then reloads. With a latch of 10, a period
// of 12 and a zero at 100, it reads 0 at 99, 0xFFFF at 100, 10 at 101 and 0xFFFF again at 112.
uint16_t via_timer1_t::count(clk_t clk) const {
    if (clk <= zero_clk)
        return u16(zero_clk - clk - 1);
    return u16(latch - (clk - zero_clk - 1) % period());
}

void via_timer1_t::catch_up(clk_t clk, uint8_t acr) {
    at_reload = false;
    if (zero_clk < clk) {
        const clk_t since_reload = clk - zero_clk - 1;
        // Counts the zeros before `clk`; one in this very cycle is left to `at_zero`. With a zero
        // at 100, a period of 12 and `clk` at 125, 24 / 12 + 1 = 3 have passed, at 100, 112 and
        // 124. So the next is at 136, `pb7` flips, and `at_reload` is set.
        const clk_t passages = since_reload / period() + 1;
        // A time-out in the very cycle in which the mode was set does not count for the one-shot.
        const clk_t time_outs = passages - (zero_at_acr ? 1 : 0);
        // In one-shot mode `pb7_high` records that the time-out has come. `pb7` still flips below,
        // so that a change of mode can go on from it.
        if ((acr & acr_t1_continuous) == 0 && (time_outs > 1 || !pb7)) {
            pb7_high = true;
            zero_at_acr = false;
        }
        pb7 ^= (passages & 1) != 0;
        zero_clk += passages * period();
        at_reload = since_reload % period() == 0;
    }
    at_zero = zero_clk == clk;
}

void via_timer1_t::change_mode(uint8_t old_acr, uint8_t new_acr) {
    const uint8_t changed = old_acr ^ new_acr;
    if ((changed & new_acr & acr_t1_on_pb7) != 0)
        pb7 = !at_zero;
    if ((changed & acr_t1_continuous) == 0)
        return;
    // A time-out in the cycle of the last mode write flips the output here, unless `catch_up` has
    // dealt with it since.
    pb7 ^= zero_at_acr;

    // Continuous mode that begins just as the timer runs out comes too late for that time-out.
    if ((new_acr & acr_t1_continuous) != 0 && (at_zero || at_reload)) {
        pb7_high = latch != 0;
        if (latch == 0 && (old_acr & acr_t1_on_pb7) != 0 && at_zero && !at_reload)
            pb7 = !pb7;
    }
}

void via_init(via_state_t& via, drive_t& unit, const via_wiring_t& wiring, int int_source,
              const std::string& name, const std::string& alarm_prefix) {
    via.unit = &unit;
    via.wiring = &wiring;
    via.int_source = int_source;
    via.name = name;
    via.log = log_open(name);
    alarm_context_t& alarms = unit.cpu.alarm_context;
    alarm_init(via.t1_alarm, alarms, alarm_prefix + "T1", [&via](clk_t) { t1_alarm(via); });
    alarm_init(via.t2_alarm, alarms, alarm_prefix + "T2", [&via](clk_t) { t2_alarm(via); });
    clk_guard_add_callback(unit.cpu.clk_guard, [&via](clk_t sub) { rebase(via, sub); });
}

void via_reset(via_state_t& via) {
    // The shift register keeps its value through a reset, so it is set aside before the fill.
    const uint8_t shift_register = via.regs[via_sr];
    via.regs.fill(0);
    std::fill(&via.regs[via_t1_counter_low], &via.regs[via_sr], 0xFF);
    via.regs[via_sr] = shift_register;

    via.t1.latch = 0;
    via.t1.zero_clk = via.t2_zero_clk = via.unit->clk;
    alarm_unset(via.t1_alarm);
    alarm_unset(via.t2_alarm);
    via.access.read_clk = 0;
    via.ier = via.ifr = 0;
    via_update_irq(via);
    via.port_a_out = via.port_b_out = 0xFF;
    via.ca2_out = via.cb2_out = true;
    via.wiring->reset(*via.unit);
}

uint8_t via_read(via_state_t& via, uint16_t address) {
    return via.access.last_read = read_register(via, static_cast<via_register_t>(address & 15));
}

void via_store(via_state_t& via, uint16_t address, uint8_t value) {
    via.access.store(via.unit->clk, via.unit->cpu.rmw_flag, value, [&](uint8_t written) {
        store_register(via, static_cast<via_register_t>(address & 15), written);
    });
}

void via_signal(via_state_t& via, via_line_t line, bool level) {
    switch (line) {
    case via_line_t::ca1: signal_c1(via, control_a(via), level); break;
    case via_line_t::ca2: signal_c2(via, control_a(via), level); break;
    case via_line_t::cb1: signal_c1(via, control_b(via), level); break;
    case via_line_t::cb2: signal_c2(via, control_b(via), level); break;
    }
}

// The handlers move or unset their alarm, so a time-out that is taken here is not raised a second
// time.
void via_run_due_timers(via_state_t& via) {
    const auto is_due = [&via](const alarm_t& alarm) {
        return alarm_is_pending(alarm) && alarm_clk(alarm) <= via.unit->clk;
    };
    if (is_due(via.t1_alarm))
        t1_alarm(via);
    if (is_due(via.t2_alarm))
        t2_alarm(via);
}

void via_update_irq(via_state_t& via) {
    set_irq(via.unit->cpu.int_status, via.int_source, (via.ifr & via.ier & ~int_any) != 0,
            via.unit->clk);
}
