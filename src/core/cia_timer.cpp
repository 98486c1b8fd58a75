#include "core/cia_timer.h"

#include <algorithm>
#include <array>

#include "services/bytes.h"

namespace {

using bit = cia_timer_t;

constexpr uint16_t running_on_cycles = bit::start | bit::phi2;
constexpr uint16_t count_stages = bit::cnt2 | bit::cnt3 | bit::cnt4;
constexpr uint16_t load_stages = bit::cr_fload | bit::load1 | bit::load;
constexpr uint16_t oneshot_stages = bit::cr_oneshot | bit::oneshot0 | bit::oneshot;

constexpr bool has_all(unsigned state, unsigned bits) {
    return (state & bits) == bits;
}

/// The state word one cycle later, before the counter has had its say.
constexpr auto cia_timer_state_table = [] {
    std::array<uint16_t, bit::all_bits + 1> table{};
    for (unsigned state = 0; state < table.size(); ++state) {
        const auto feeds = [state](unsigned inputs, unsigned stage) {
            return has_all(state, inputs) ? stage : 0;
        };
        table[state] =
            u16((state & (running_on_cycles | bit::cr_oneshot)) |
                feeds(running_on_cycles, bit::cnt2) | feeds(bit::cnt2, bit::cnt3) |
                feeds(bit::start | bit::step, bit::cnt3) | feeds(bit::cnt3, bit::cnt4) |
                feeds(bit::cr_fload, bit::load1) | feeds(bit::load1, bit::load) |
                feeds(bit::cr_oneshot, bit::oneshot0) | feeds(bit::oneshot0, bit::oneshot));
    }
    return table;
}();

/// Neither a load nor a change of mode is on its way through the pipeline.
bool settled(unsigned state) {
    return !(state & load_stages) && (!(state & oneshot_stages) || has_all(state, oneshot_stages));
}

/// The counter decrements in every cycle, and the state word repeats.
bool steady(unsigned state) {
    return has_all(state, running_on_cycles | count_stages) && settled(state);
}

/// A count pulse is in the pipeline or about to enter it.
bool counting(unsigned state) {
    return (state & count_stages) || ((state & bit::start) && (state & (bit::phi2 | bit::step)));
}

/// The timer runs continuously and has just been reloaded, in the very state in which it will be
/// again one period later. With a latch of 0 no pulse ever gets as far as the last count stage.
bool at_start_of_period(const cia_timer_t& timer) {
    const unsigned reloaded = running_on_cycles | bit::cnt2 | bit::load | bit::out;
    return timer.cnt == timer.latch &&
           timer.state == (timer.latch == 0 ? reloaded : reloaded | bit::cnt4);
}

/// Lets the counter act on the state of its cycle, and tells whether it underflows.
bool finish_cycle(cia_timer_t& timer) {
    unsigned state = timer.state;
    const bool underflow = timer.cnt == 0 && (state & bit::cnt3);
    if (underflow)
        state |= bit::load | bit::out;
    if (state & bit::load) {
        state &= ~bit::cnt3;
        timer.cnt = timer.latch;
    }
    if ((state & bit::out) && (state & (bit::oneshot0 | bit::oneshot)))
        state &= ~(bit::start | bit::cnt2);
    timer.state = u16(state);
    return underflow;
}

/// Runs one cycle through the pipeline, and tells whether the timer underflows in it.
bool run_cycle(cia_timer_t& timer) {
    if ((timer.state & bit::cnt3) && timer.cnt != 0)
        --timer.cnt;
    ++timer.clk;
    timer.state = cia_timer_state_table[timer.state];
    return finish_cycle(timer);
}

} // namespace

uint32_t cia_timer_update(cia_timer_t& timer, clk_t clk) {
    uint32_t underflows = 0;
    while (timer.clk < clk) {
        const clk_t cycles = clk - timer.clk;
        if (steady(timer.state)) {
            const clk_t counted = std::min<clk_t>(cycles, timer.cnt);
            timer.cnt = u16(timer.cnt - counted);
            timer.clk += counted;
            underflows += finish_cycle(timer);
        } else if (cycles > timer.latch && at_start_of_period(timer)) {
            const clk_t period = timer.latch + 1;
            underflows += cycles / period;
            timer.clk = clk - cycles % period;
        } else if (counting(timer.state) || !settled(timer.state)) {
            underflows += run_cycle(timer);
        } else {
            timer.clk = clk;
        }
    }
    return underflows;
}

clk_t cia_timer_next_underflow(cia_timer_t timer) {
    while (!steady(timer.state)) {
        if (!counting(timer.state))
            return clk_never;
        if (run_cycle(timer))
            return timer.clk;
    }
    return timer.clk + timer.cnt;
}

void cia_timer_set_control(cia_timer_t& timer, uint8_t control, bool counts_cycles) {
    // These three have the same places in the state word as in the register.
    constexpr unsigned written = bit::start | bit::cr_oneshot | bit::cr_fload;
    timer.state = u16((timer.state & ~(written | bit::phi2)) | (control & written));
    if (counts_cycles)
        timer.state |= bit::phi2;
}

void cia_timer_set_latch_low(cia_timer_t& timer, uint8_t value) {
    timer.latch = word(value, hi(timer.latch));
    if (timer.state & bit::load)
        timer.cnt = word(value, hi(timer.cnt));
}

void cia_timer_set_latch_high(cia_timer_t& timer, uint8_t value) {
    timer.latch = word(lo(timer.latch), value);
    if ((timer.state & bit::load) || !(timer.state & bit::start))
        timer.cnt = timer.latch;
}
