#include "core/recording_bus.h"

#include <utility>

std::string recorded_cpu_t::step() {
    step_start = clk;
    trace.clear();
    cpu6502_run(recording_bus_t{*this},
                [first = true](clk_t) mutable { return std::exchange(first, false); });
    return trace + std::to_string(clk - step_start);
}
