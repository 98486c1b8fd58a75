/*
 * Reads and sleeps by the monotonic clock in milliseconds, so setting the system's time disturbs
 * neither.
 */
#include "host/timer.h"

#include <chrono>
#include <ctime>

namespace {

using std::chrono::milliseconds;

milliseconds monotonic_time() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::chrono::floor<milliseconds>(std::chrono::seconds(now.tv_sec) +
                                            std::chrono::nanoseconds(now.tv_nsec));
}

} // namespace

host_time_t timer_now() {
    return static_cast<host_time_t>(monotonic_time().count());
}

void timer_sleep_until(host_time_t due) {
    const milliseconds now = monotonic_time();
    // Read as signed, a due time just past is negative: due 1000 at 1005 gives -5, and there is no
    // sleep.
    const milliseconds remaining(static_cast<int32_t>(due - static_cast<host_time_t>(now.count())));
    if (remaining <= milliseconds::zero())
        return;

    // An absolute time adds no delay if the thread is held up before sleeping. 12345 ms becomes 12
    // s and 345,000,000 ns.
    const auto wake = (now + remaining).count();
    const timespec wake_time{.tv_sec = wake / 1000, .tv_nsec = wake % 1000 * 1'000'000};
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake_time, nullptr);
}
