// The pace of a PAL Commodore 64.

#pragma once

#include "core/clk.h"

constexpr clk_t C64_PAL_CYCLES_PER_SEC = 985248;

/// A frame is 312 raster lines of 63 cycles.
constexpr clk_t C64_PAL_CYCLES_PER_RFSH = 312 * 63;

constexpr double C64_PAL_RFSH_PER_SEC = double{C64_PAL_CYCLES_PER_SEC} / C64_PAL_CYCLES_PER_RFSH;

/// The clock of an NTSC machine, which the drives can be told to keep step with.
constexpr clk_t C64_NTSC_CYCLES_PER_SEC = 1022730;
