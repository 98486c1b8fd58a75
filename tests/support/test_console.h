// The monitor's console in tests: lines are typed in advance, and all that a terminal would show is
// kept. When the lines run out the console is closed, which makes the monitor resume.

#pragma once

#include <deque>
#include <functional>
#include <string>

struct test_console_t {
    std::deque<std::string> input;

    /// What was printed, with each line of input echoed behind its prompt.
    std::string screen;

    /// Runs after every write, if set.
    std::function<void()> on_write;
};

extern test_console_t test_console;
