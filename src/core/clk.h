// Time, as each emulated CPU counts it.
#pragma once

#include <cstdint>

/// A count of one CPU's cycles. Differences wrap on purpose; the clock guard keeps the clocks
/// themselves from doing so.
using clk_t = uint32_t;

/// The clock that never comes.
constexpr clk_t clk_never = 0xFFFFFFFF;
