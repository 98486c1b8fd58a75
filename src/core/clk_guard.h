// A 32-bit clock would wrap after 72 minutes. Shortly before, its guard takes a large amount off it
// and tells every module to move its stored clocks back by as much.
#pragma once

#include <functional>
#include <vector>

#include "core/clk.h"

/// Leaves far more room below the wrap than the one frame that passes between two checks.
constexpr clk_t clk_guard_limit = 0xFFEFFFFF;

/// Told the amount that has just been taken off the clock.
using clk_guard_callback_t = std::function<void(clk_t sub)>;

struct clk_guard_t {
    clk_t* clk_ptr = nullptr;
    clk_t clk_base = 0;
    clk_t clk_limit = clk_guard_limit;
    std::vector<clk_guard_callback_t> callbacks;
};

void clk_guard_init(clk_guard_t& guard, clk_t& clk, clk_t limit = clk_guard_limit);

/// Makes the amount a multiple of `base`, so that the clock keeps its place in the frame.
void clk_guard_set_clk_base(clk_guard_t& guard, clk_t base);

/// Callbacks run newest first.
void clk_guard_add_callback(clk_guard_t& guard, clk_guard_callback_t callback);

/// Rebases the clock if it has reached the limit. Returns the amount taken off, or 0.
clk_t clk_guard_prevent_overflow(clk_guard_t& guard);
