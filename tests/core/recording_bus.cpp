/*
 * Clears the trace, lets the bus fill it while instructions count down, and appends the cycles.
 */
#include "core/recording_bus.h"

std::string recorded_cpu_t::run(int instructions) {
    step_start = clk;
    trace.clear();
    cpu6502_run(recording_bus_t{*this}, [&instructions](clk_t) { return instructions-- > 0; });
    return trace + std::to_string(clk - step_start);
}
