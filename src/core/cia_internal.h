// What the files of the CIA share: the bits of its registers, and the timing of its two timers
// against the CPU's alarms.
#pragma once

#include "core/cia.h"

// The interrupt flags, and the same bits of the mask.
constexpr uint8_t icr_timer_a = 0x01;
constexpr uint8_t icr_timer_b = 0x02;
constexpr uint8_t icr_tod = 0x04;
constexpr uint8_t icr_serial = 0x08;
constexpr uint8_t icr_flag = 0x10;
constexpr uint8_t icr_interrupt = 0x80; ///< As read: the chip has signalled an interrupt.
constexpr uint8_t icr_set_bits = 0x80;  ///< As written: the other bits are set, not cleared.
constexpr uint8_t icr_sources = 0x7F;

// Both control registers.
constexpr uint8_t cr_start = 0x01;
constexpr uint8_t cr_port_output = 0x02; ///< The timer shows on PB6 or PB7...
constexpr uint8_t cr_toggle = 0x04;      ///< ...as a square wave rather than as pulses.
constexpr uint8_t cr_oneshot = 0x08;
constexpr uint8_t cr_force_load = 0x10;
constexpr uint8_t cr_count_cnt = 0x20; ///< Counts pulses of the CNT pin, which never come.
constexpr uint8_t cra_serial_output = 0x40;
constexpr uint8_t crb_count_timer_a = 0x40;
constexpr uint8_t crb_write_alarm = 0x80;

/// Tell whether a control register makes its timer count system clock cycles.
constexpr bool cra_counts_cycles(uint8_t cra) {
    return !(cra & cr_count_cnt);
}
constexpr bool crb_counts_cycles(uint8_t crb) {
    return !(crb & (cr_count_cnt | crb_count_timer_a));
}

/// The value that a port drives; the pins that are inputs are pulled up.
constexpr uint8_t cia_port_output(uint8_t data, uint8_t direction) {
    return static_cast<uint8_t>(data | ~direction);
}

/// Binds the timers' alarms to the chip's CPU.
void cia_init_timers(cia_state_t& cia);

/// Brings one of the chip's timers, or both, to `clk`, running the alarms that lie on the way.
void cia_catch_up(cia_state_t& cia, cia_timer_unit_t& timer, clk_t clk);
void cia_catch_up_both(cia_state_t& cia, clk_t clk);

/// Sets the timer's alarm for its next underflow, or unsets it if none is ahead.
void cia_schedule(cia_timer_unit_t& timer);

/// Moves the timers' clocks back along with the CPU's.
void cia_rebase_timers(cia_state_t& cia, clk_t sub);

/// Signals an interrupt if a flag that the mask lets through is set in cycle `clk`.
void cia_set_int_clk(cia_state_t& cia, clk_t clk);
