// One interval timer of the CIA 6526. Its control signals pass through a pipeline of flip-flops,
// kept as the bits of one state word, which gives starting, stopping and reloading their delays.
// The timer is lazy: it is valid up to a clock of its own, and is advanced when somebody looks.
#pragma once

#include <cstdint>

#include "core/clk.h"

struct cia_timer_t {
    /// The bits of `state`. Snapshots store the word as it is.
    enum : uint16_t {
        start = 0x0001,      ///< The timer runs.
        cnt2 = 0x0002,       ///< First stage of the count pipeline.
        step = 0x0004,       ///< One count pulse from outside.
        cr_oneshot = 0x0008, ///< One-shot mode, as written.
        cr_fload = 0x0010,   ///< The force-load strobe, as written.
        phi2 = 0x0020,       ///< The timer counts system clock cycles.
        cnt3 = 0x0040,       ///< The counter is about to decrement.
        load1 = 0x0080,      ///< Force load, one cycle on.
        oneshot0 = 0x0100,   ///< One-shot mode, one cycle on.
        load = 0x0200,       ///< The counter takes the latch in this cycle.
        out = 0x0400,        ///< The counter underflows in this cycle.
        cnt4 = 0x0800,       ///< Last stage of the count pipeline.
        oneshot = 0x1000,    ///< One-shot mode, two cycles on.
        all_bits = 0x1FFF,
    };

    uint16_t state = 0;
    uint16_t latch = 0xFFFF;
    uint16_t cnt = 0xFFFF;
    clk_t clk = 0; ///< The cycle that `state` and `cnt` describe.

    bool operator==(const cia_timer_t&) const = default;
};

/// Advances the timer to `clk`, in constant time, and returns the number of underflows on the way.
/// Nothing happens if the timer is already there or beyond.
uint32_t cia_timer_update(cia_timer_t& timer, clk_t clk);

/// Returns the clock of the next underflow, or `clk_never` if none comes without further input.
clk_t cia_timer_next_underflow(cia_timer_t timer);

/// Feeds the start, one-shot and force-load bits of a control register into the pipeline.
void cia_timer_set_control(cia_timer_t& timer, uint8_t control, bool counts_cycles);

/// Write the two halves of the latch. The high byte also loads a stopped timer.
void cia_timer_set_latch_low(cia_timer_t& timer, uint8_t value);
void cia_timer_set_latch_high(cia_timer_t& timer, uint8_t value);
