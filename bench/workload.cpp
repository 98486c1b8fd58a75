/*
 * Registers each workload with Google Benchmark, lets every iteration run one emulated PAL second,
 * and reports the speed as a multiple of real time.
 */
#include "workload.h"

#include <utility>

workload_t::workload_t(const char* name, std::function<void()> prepare) {
    benchmark::RegisterBenchmark(name, [prepare](benchmark::State& state) mutable {
        // The library may call this lambda several times while it settles the iteration count, but
        // the machine starts only once.
        if (prepare)
            std::exchange(prepare, nullptr)();
        for ([[maybe_unused]] auto iteration : state)
            test_machine_run(C64_PAL_CYCLES_PER_SEC);
        report_real_time(state, C64_PAL_CYCLES_PER_SEC);
    });
}

void report_real_time(benchmark::State& state, double cycles_per_iteration) {
    state.counters["x_real_time"] = {cycles_per_iteration / C64_PAL_CYCLES_PER_SEC,
                                     benchmark::Counter::kIsIterationInvariantRate};
}
