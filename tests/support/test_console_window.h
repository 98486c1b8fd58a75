// The console's window in tests of the real console: it opens if the test lets it, takes lines
// typed in advance and keeps what it shows. When the lines run out the user closes it.
#pragma once

#include <deque>
#include <string>

struct test_console_window_t {
    bool desktop = false;
    std::deque<std::string> input;

    bool is_open = false;
    /// Times the console asked for the window, with a desktop or without.
    int openings = 0;
    /// What was shown, with each line of input echoed behind its prompt.
    std::string screen;
};

extern test_console_window_t test_console_window;
