// Intervals that nothing has to end on time: whoever looks next finds out whether they are over.

#pragma once

#include "core/clk.h"

struct interval_t {
    /// The drive clock at which it began, or 0 if it has not begun or is known to be over.
    clk_t start = 0;

    [[nodiscard]] bool pending() const { return start != 0; }

    /// Tells, once, that this many cycles have passed.
    bool ends(clk_t length, clk_t now) {
        if (!pending() || now - start < length)
            return false;
        start = 0;
        return true;
    }

    /// Tells whether it has begun, and fewer than this many cycles have passed.
    bool lasts(clk_t length, clk_t now) { return pending() && !ends(length, now); }

    /// Only the difference to the start matters, so the start may wrap.
    void rebase(clk_t sub) {
        if (pending())
            start -= sub;
    }
};
