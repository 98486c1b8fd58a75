// The host's millisecond timer, by which the emulation keeps to real time.
#pragma once

#include <cstdint>

/// Milliseconds since some moment in the past. The count wraps, so only differences have meaning.
using host_time_t = uint32_t;

host_time_t timer_now();

/// Sleeps until `timer_now` has reached `due`, which is less than half the timer's range away.
/// It may wake later than that, and wakes earlier only for a signal.
void timer_sleep_until(host_time_t due);
