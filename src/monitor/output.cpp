/*
 * Formats text for the console and keeps one flag, which the Ctrl+C handler sets, listings poll
 * and `mon_resume_output` clears.
 */
#include "monitor/output.h"

#include "host/console.h"
#include "services/util.h"

#include <atomic>
#include <cstdarg>

namespace {

// Any thread of the process may be the one that runs the handler.
std::atomic<bool> mon_stop_output = false;

// Only sets the flag, since little else is allowed inside a signal handler.
void mon_sigint_handler(int /*number*/) {
    mon_stop_output = true;
}

} // namespace

void mon_print(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string text = util_vformat(format, arguments);
    va_end(arguments);
    console_write(text);
}

std::string mon_bits(uint32_t value, int count, char set, char clear) {
    std::string text;
    for (int bit = count - 1; bit >= 0; --bit)
        text += (value >> bit & 1) != 0 ? set : clear;
    return text;
}

bool mon_output_stopped() {
    return mon_stop_output;
}

void mon_resume_output() {
    mon_stop_output = false;
}

mon_sigint_guard_t::mon_sigint_guard_t() {
    struct sigaction action {};
    action.sa_handler = mon_sigint_handler;
    // A read that Ctrl+C interrupts is resumed instead of failing.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &previous_);
}

mon_sigint_guard_t::~mon_sigint_guard_t() {
    // The handler goes first, so that it cannot set the flag again once that is cleared.
    sigaction(SIGINT, &previous_, nullptr);
    mon_resume_output();
}
