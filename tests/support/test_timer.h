// The test host's timer: a virtual clock that moves only when the emulator sleeps or a test moves
// it, so that paced emulation costs no real time.
#pragma once

#include "host/timer.h"

#include <functional>

struct test_timer_t {
    host_time_t now = 0;
    /// How much too late every sleep ends.
    host_time_t oversleep = 0;
    /// Runs after every sleep, for what goes on in the host meanwhile.
    std::function<void()> after_sleep;
};

extern test_timer_t test_timer;
