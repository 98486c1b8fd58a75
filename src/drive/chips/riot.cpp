/*
 * Decodes accesses by their address lines and keeps the chip's ports, timer and interrupt flags.
 * The timer is a start clock, a count and a divider, which `catch_up` brings up to date before an
 * access arms the alarm again. Changes to the flags or the edge control end in `update_irq`, so
 * that the interrupt line follows them. Port outputs are stored in the chip, and the wiring then
 * carries them to the bus or the LEDs.
 */
#include "drive/chips/riot.h"

#include "drive/unit.h"

namespace {

// The address lines choose what an access does, and carry its parameters.
constexpr uint16_t select_register = 0x03; ///< A port register, a prescaler, or the edge control.
constexpr uint16_t select_flags = 0x01;    ///< A read is of the flags, not of the timer.
constexpr uint16_t select_no_port = 0x04;
constexpr uint16_t select_timer_irq = 0x08;
constexpr uint16_t select_timer = 0x10; ///< A write is to the timer, not to the edge control.

constexpr uint8_t flag_pa7 = 0x40;
constexpr uint8_t flag_timer = 0x80;

constexpr uint8_t edge_rising = 0x01;
constexpr uint8_t edge_irq_enable = 0x02;

// The timer's flag needs no mask, since here it is raised only with its interrupt enabled: by the
// alarm, or by a load of 0.
void update_irq(riot_state_t& riot) {
    const bool pa7_enabled = (riot.edge_ctrl & edge_irq_enable) != 0;
    riot_set_irq_line(riot, (riot.irq_flags & (flag_timer | (pa7_enabled ? flag_pa7 : 0))) != 0);
}

void set_flag(riot_state_t& riot, uint8_t flag, bool on) {
    riot.irq_flags = u8(on ? riot.irq_flags | flag : riot.irq_flags & ~flag);
    update_irq(riot);
}

void store_timer(riot_state_t& riot, uint16_t address, uint8_t value) {
    // The first decrement comes at once, so a timer loaded with 0 has already run out.
    const bool runs_out = value == 0;
    // Loading 10 with divider 8 at cycle 1000 stores count 9 and puts the zero at 1000 + 9 * 8 =
    // 1072. Loading 0 stores 255 at divider 1, as if the zero had passed.
    riot.timer = {
        .start_clk = riot.unit->clk,
        .count = u8(value - 1),
        .divider = runs_out ? 1 : riot_dividers[address & select_register],
        .irq_enable = (address & select_timer_irq) != 0,
    };
    const bool interrupts_now = runs_out && riot.timer.irq_enable;
    if (!interrupts_now)
        riot_arm_timer(riot);
    set_flag(riot, flag_timer, interrupts_now);
}

void store_register(riot_state_t& riot, uint16_t address, uint8_t value) {
    const int reg = address & select_register;
    if ((address & select_no_port) == 0) {
        riot.regs[reg] = value;
        if (reg == riot_ora || reg == riot_ddra)
            riot_put_port_a(riot);
        else
            riot_put_port_b(riot);
    } else if ((address & select_timer) != 0) {
        store_timer(riot, address, value);
    } else {
        // The value written is ignored, for the address is the setting: a store to 0x07 selects
        // the rising edge and enables its interrupt.
        riot.edge_ctrl = u8(reg);
        update_irq(riot);
    }
}

uint8_t read_port(const riot_state_t& riot, int reg) {
    const auto& regs = riot.regs;
    if (reg == riot_ora)
        return chip_port(regs[riot_ora], regs[riot_ddra], riot.wiring->read_port_a(*riot.unit));
    if (reg == riot_orb)
        return chip_port(regs[riot_orb], regs[riot_ddrb], riot.wiring->read_port_b(*riot.unit));
    return regs[reg];
}

uint8_t read_timer(riot_state_t& riot, uint16_t address, clk_t read_clk) {
    set_flag(riot, flag_timer, false);
    // The count must be caught up before the alarm is armed, or the alarm's time could lie in the
    // past. The address of a read sets the interrupt enable too.
    riot.timer.catch_up(riot.unit->clk);
    riot.timer.irq_enable = (address & select_timer_irq) != 0;
    riot_arm_timer(riot);
    return riot.timer.value(read_clk);
}

uint8_t read_flags(riot_state_t& riot) {
    // Taken before PA7's flag is cleared, so the read that acknowledges it still reports it. The
    // timer's flag is left alone.
    const uint8_t flags = riot.irq_flags;
    if (riot.timer.irq_enable) {
        riot.timer.catch_up(riot.unit->clk);
        riot_arm_timer(riot);
    }
    set_flag(riot, flag_pa7, false);
    return flags;
}

} // namespace

// A timer started at 1000 with count 9 and divider 8, and caught up at 1400, goes on from its zero
// at 1072 with count 255 and divider 1. Of the 328 cycles since then 256 are dropped, so it starts
// at 1328 and reads 255 - 72 = 183.
void riot_timer_t::catch_up(clk_t clk) {
    if ((clk - start_clk) / divider > count) {
        start_clk = zero_clk();
        count = 0xFF;
        divider = 1;
    }
    // Whole turns of the eight bits change no count.
    if (divider == 1)
        start_clk += (clk - start_clk) & ~clk_t{0xFF};
}

void riot_put_port_a(riot_state_t& riot) {
    // Stored before the call, because the wiring reads the level from the chip.
    riot.port_a_out = chip_port(riot.regs[riot_ora], riot.regs[riot_ddra], 0xFF);
    if (riot.wiring->store_port_a != nullptr)
        riot.wiring->store_port_a(*riot.unit);
}

void riot_put_port_b(riot_state_t& riot) {
    riot.port_b_out = chip_port(riot.regs[riot_orb], riot.regs[riot_ddrb], 0xFF);
    if (riot.wiring->store_port_b != nullptr)
        riot.wiring->store_port_b(*riot.unit);
}

void riot_set_irq_line(riot_state_t& riot, bool asserted) {
    riot.irq_line = asserted;
    if (const auto source = riot.wiring->int_source)
        set_irq(riot.unit->cpu.int_status, *source, asserted, riot.unit->clk);
}

void riot_arm_timer(riot_state_t& riot) {
    if (riot.timer.irq_enable)
        alarm_set(riot.timer_alarm, riot.timer.zero_clk());
    else
        alarm_unset(riot.timer_alarm);
}

void riot_init(riot_state_t& riot, drive_t& unit, const riot_wiring_t& wiring,
               const std::string& name) {
    riot.unit = &unit;
    riot.wiring = &wiring;
    riot.name = name;
    riot.log = log_open(name);
    alarm_init(riot.timer_alarm, unit.cpu.alarm_context, name + "T1", [&riot](clk_t) {
        // One time-out raises the flag once. With the interrupt enabled, the next access to the
        // timer or the flags arms the alarm again.
        alarm_unset(riot.timer_alarm);
        set_flag(riot, flag_timer, true);
    });
    clk_guard_add_callback(unit.cpu.clk_guard, [&riot](clk_t sub) {
        // The unit's clock drops by the same amount, so the cycles since the start stay the same.
        riot.timer.start_clk -= sub;
        riot.access.rebase(sub);
    });
}

void riot_reset(riot_state_t& riot) {
    riot.access.read_clk = 0;
    alarm_unset(riot.timer_alarm);
    riot.timer = {.start_clk = riot.unit->clk, .irq_enable = riot.timer.irq_enable};
    riot.port_a_out = riot.port_b_out = 0xFF;
    riot.edge_ctrl = riot.irq_flags = 0;
    update_irq(riot);
    // Comes last, because the wiring puts out the levels set above.
    riot.wiring->reset(*riot.unit);
}

uint8_t riot_read(riot_state_t& riot, uint16_t address) {
    const clk_t read_clk = riot.access.begin_read(riot.unit->clk);
    if ((address & select_no_port) == 0)
        return riot.access.last_read = read_port(riot, address & select_register);
    if ((address & select_flags) == 0)
        return riot.access.last_read = read_timer(riot, address, read_clk);
    return riot.access.last_read = read_flags(riot);
}

void riot_store(riot_state_t& riot, uint16_t address, uint8_t value) {
    riot.access.store(riot.unit->clk, riot.unit->cpu.rmw_flag, value,
                      [&](uint8_t written) { store_register(riot, address, written); });
}

void riot_signal_pa7(riot_state_t& riot, bool level) {
    // Relies on being called for changes alone. With the falling edge chosen, a low level raises
    // the flag and a high level clears it.
    set_flag(riot, flag_pa7, level == ((riot.edge_ctrl & edge_rising) != 0));
}
