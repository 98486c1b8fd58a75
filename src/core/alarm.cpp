/*
 * Keeps the pending alarms of a context in unordered, gapless slots and caches the earliest one,
 * so that the CPU need only compare its clock with `stop_clk`. Setting and unsetting keep that
 * cache right and search all slots only when the earliest may have changed. Each change of
 * `next_clk` must be followed by an update of `stop_clk`.
 */
#include "core/alarm.h"

#include <utility>

#include "services/log.h"

namespace {

void update_stop_clk(alarm_context_t& context) {
    context.stop_clk = context.request_waits ? 0 : context.next_clk;
}

} // namespace

void alarm_context_init(alarm_context_t& context, std::string name) {
    context.name = std::move(name);
    context.pending_count = 0;
    context.next_clk = clk_never;
    update_stop_clk(context);
}

void alarm_init(alarm_t& alarm, alarm_context_t& context, std::string name,
                alarm_callback_t callback) {
    alarm = {.name = std::move(name), .context = &context, .callback = std::move(callback)};
}

void alarm_set(alarm_t& alarm, clk_t clk) {
    alarm_context_t& context = *alarm.context;
    if (alarm_is_pending(alarm)) {
        context.pending_clks[alarm.pending_idx] = clk;
        // Moving the earliest alarm later may put another first, hence the search; moving any
        // other one later changes nothing.
        if (clk < context.next_clk || alarm.pending_idx == context.next_index)
            alarm_context_update_next_pending(context);
        return;
    }
    if (std::cmp_equal(context.pending_count, context.pending_alarms.size())) {
        log_error(LOG_DEFAULT, "alarm_set(): Too many alarms set!\n");
        return;
    }
    alarm.pending_idx = context.pending_count++;
    context.pending_alarms[alarm.pending_idx] = &alarm;
    context.pending_clks[alarm.pending_idx] = clk;
    // The count covers a first alarm set for `clk_never`, which is not below `next_clk` but still
    // needs a valid `next_index`.
    if (clk < context.next_clk || context.pending_count == 1) {
        context.next_clk = clk;
        context.next_index = alarm.pending_idx;
        update_stop_clk(context);
    }
}

void alarm_unset(alarm_t& alarm) {
    if (!alarm_is_pending(alarm))
        return;
    alarm_context_t& context = *alarm.context;
    const int slot = alarm.pending_idx;
    const int last = --context.pending_count;
    // The last alarm fills the gap, so its index must follow it.
    context.pending_alarms[slot] = context.pending_alarms[last];
    context.pending_clks[slot] = context.pending_clks[last];
    context.pending_alarms[slot]->pending_idx = slot;
    // Must come last: if the alarm held the last slot itself, the line above has just written its
    // index back.
    alarm.pending_idx = -1;

    if (context.next_index == slot)
        alarm_context_update_next_pending(context);
    else if (context.next_index == last)
        context.next_index = slot;
}

void alarm_context_update_next_pending(alarm_context_t& context) {
    clk_t best_clk = clk_never;
    int best_slot = -1;
    for (int slot = 0; slot < context.pending_count; ++slot) {
        // With `<=`, an alarm set for `clk_never` is found too.
        if (context.pending_clks[slot] <= best_clk) {
            best_clk = context.pending_clks[slot];
            best_slot = slot;
        }
    }
    context.next_clk = best_clk;
    context.next_index = best_slot;
    update_stop_clk(context);
}

void alarm_context_time_warp(alarm_context_t& context, clk_t amount, int direction) {
    if (direction == 0 || context.pending_count == 0)
        return;
    const clk_t shift = direction > 0 ? amount : -amount;
    for (int slot = 0; slot < context.pending_count; ++slot)
        context.pending_clks[slot] += shift;
    // All clocks move alike, so `next_index` stays right without a search.
    context.next_clk += shift;
    update_stop_clk(context);
}
