// The monitor's console in tests: lines are typed in advance, and all that a terminal would show is
// kept. When the lines run out the console is closed, which makes the monitor resume.

#pragma once

#include "host/console.h"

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

/// Takes the next of the lines typed in advance, echoing it on the screen; with none left, the
/// console is closed.
inline console_read_t test_console_take_line(std::deque<std::string>& input, std::string& screen,
                                             std::string& line) {
    if (input.empty())
        return console_read_t::closed;
    line = input.front();
    input.pop_front();
    screen += line + '\n';
    return console_read_t::line;
}
