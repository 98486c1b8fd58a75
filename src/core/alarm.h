// Alarms. A chip never polls: it works out the clock of its next event and sets an alarm for it.
// Before each instruction the CPU runs the alarms that are due, which costs one comparison when
// there are none.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>

#include "core/clk.h"

/// Told how many cycles late it runs. It must unset its alarm or set it again.
using alarm_callback_t = std::function<void(clk_t offset)>;

struct alarm_context_t;

/// An alarm must stay where it is while it is pending.
struct alarm_t {
    std::string name;
    alarm_context_t* context = nullptr;
    alarm_callback_t callback;
    int pending_idx = -1; ///< Its slot among the context's pending alarms, or -1.
};

/// The pending alarms of one CPU. The order of the slots decides between alarms of the same clock.
struct alarm_context_t {
    clk_t next_clk = clk_never; ///< The earliest pending clock.
    int next_index = -1;        ///< The slot that holds it.
    int pending_count = 0;
    /// The CPU compares its clock with this one alone between two instructions: it is `next_clk`,
    /// or 0 while a request of the CPU's interrupt status waits.
    clk_t stop_clk = clk_never;
    bool request_waits = false;
    /// The slots, each clock apart from its alarm, so that finding the earliest reads only clocks.
    static constexpr size_t slot_count = 256;
    std::array<clk_t, slot_count> pending_clks{};
    std::array<alarm_t*, slot_count> pending_alarms{};
    std::string name;
};

void alarm_context_init(alarm_context_t& context, std::string name);
void alarm_init(alarm_t& alarm, alarm_context_t& context, std::string name,
                alarm_callback_t callback);

/// Schedules the alarm for an absolute clock, or moves it there.
void alarm_set(alarm_t& alarm, clk_t clk);

/// Cancels the alarm if it is pending.
void alarm_unset(alarm_t& alarm);

inline bool alarm_is_pending(const alarm_t& alarm) {
    return alarm.pending_idx >= 0;
}

/// The clock for which the alarm is set, or `clk_never`.
inline clk_t alarm_clk(const alarm_t& alarm) {
    return alarm_is_pending(alarm) ? alarm.context->pending_clks[alarm.pending_idx] : clk_never;
}

/// Finds the earliest alarm anew. Of several at the same clock the one in the highest slot wins.
void alarm_context_update_next_pending(alarm_context_t& context);

/// Moves every pending alarm later (`direction` > 0) or earlier (< 0).
void alarm_context_time_warp(alarm_context_t& context, clk_t amount, int direction);

/// Makes the CPU stop before its next instruction, and before each after it until it finds no
/// request waiting.
inline void alarm_context_request(alarm_context_t& context) {
    context.request_waits = true;
    context.stop_clk = 0;
}

/// The CPU has found no request waiting: it stops again for the next alarm.
inline void alarm_context_requests_served(alarm_context_t& context) {
    context.request_waits = false;
    context.stop_clk = context.next_clk;
}

/// Runs the due alarms, earliest first. `clk` is the CPU's own clock, which an alarm may advance.
inline void alarm_context_dispatch(alarm_context_t& context, const clk_t& clk) {
    while (clk >= context.next_clk && context.pending_count > 0)
        context.pending_alarms[context.next_index]->callback(clk - context.next_clk);
}
