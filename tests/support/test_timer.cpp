/*
 * Answers the emulator's clock and sleep calls from `test_timer`, jumping ahead instead of
 * waiting; a due time already past leaves the clock alone.
 */
#include "support/test_timer.h"

test_timer_t test_timer;

host_time_t timer_now() {
    return test_timer.now;
}

void timer_sleep_until(host_time_t due) {
    if (static_cast<int32_t>(due - test_timer.now) > 0)
        test_timer.now = due + test_timer.oversleep;
    if (test_timer.after_sleep)
        test_timer.after_sleep();
}
