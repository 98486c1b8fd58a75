#include "core/clk_guard.h"

#include <utility>

namespace {

// What stays on the clock, so that stored clocks of the last second remain above zero.
constexpr clk_t kept_cycles = 0xFFFFF;

} // namespace

void clk_guard_init(clk_guard_t& guard, clk_t& clk, clk_t limit) {
    guard = {.clk_ptr = &clk, .clk_limit = limit};
}

void clk_guard_set_clk_base(clk_guard_t& guard, clk_t base) {
    guard.clk_base = base;
}

void clk_guard_add_callback(clk_guard_t& guard, clk_guard_callback_t callback) {
    guard.callbacks.insert(guard.callbacks.begin(), std::move(callback));
}

clk_t clk_guard_prevent_overflow(clk_guard_t& guard) {
    if (*guard.clk_ptr < guard.clk_limit)
        return 0;
    clk_t sub = guard.clk_limit - kept_cycles;
    if (guard.clk_base != 0)
        sub -= sub % guard.clk_base;
    *guard.clk_ptr -= sub;
    for (const clk_guard_callback_t& callback : guard.callbacks)
        callback(sub);
    return sub;
}
