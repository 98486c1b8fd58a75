// Workloads for the whole machine, measured in multiples of real time. A process can start the
// machine only once, so scripts/bench gives each workload a process of its own.
//
//     const workload_t idle("Cpu/Idle", [] { test_machine_boot({"-console"}); });

#pragma once

#include "support/test_machine.h"

#include <benchmark/benchmark.h>

#include <functional>

/// Registers a benchmark that calls `prepare` once, to start the machine and give it work, and
/// then lets it run.
struct workload_t {
    workload_t(const char* name, std::function<void()> prepare);
};

/// For a benchmark with a loop of its own: reports the speed, given the cycles of one iteration.
void report_real_time(benchmark::State& state, double cycles_per_iteration);
