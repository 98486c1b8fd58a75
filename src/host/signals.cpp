#include "host/signals.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <charconv>
#include <csignal>
#include <string_view>

namespace {

struct {
    std::atomic<int> pending{0};
    int log_descriptor = -1;
    std::array<char, 0x10000> crash_stack{}; // The crash may be a stack overflow.
} state;

void note_signal(int number) {
    state.pending = number;
}

void write_to_log(std::string_view text) {
    [[maybe_unused]] const ssize_t written = write(state.log_descriptor, text.data(), text.size());
}

// Nothing in memory can be trusted any more, so no exit handler may write it to a disk image.
void end_after_crash(int number) {
    std::array<char, 4> digits{};
    write_to_log("Received signal ");
    write_to_log({digits.begin(), std::to_chars(digits.begin(), digits.end(), number).ptr});
    write_to_log(".\n");
    _exit(-1);
}

void install(int number, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigaction(number, &action, nullptr);
}

} // namespace

void platform_setup_signals(bool do_core_dump, int log_descriptor) {
    install(SIGINT, note_signal, 0);
    install(SIGTERM, note_signal, 0);
    install(SIGPIPE, note_signal, 0); // Whoever read the monitor's output has gone.
    if (do_core_dump)
        return;
    state.log_descriptor = log_descriptor;
    install(SIGSEGV, end_after_crash, SA_ONSTACK);
    install(SIGILL, end_after_crash, SA_ONSTACK);
    const stack_t stack{.ss_sp = state.crash_stack.data(), .ss_size = state.crash_stack.size()};
    sigaltstack(&stack, nullptr);
}

int platform_pending_signal() {
    return state.pending;
}

void platform_ignore_interrupts() {
    install(SIGINT, SIG_IGN, 0);
}
