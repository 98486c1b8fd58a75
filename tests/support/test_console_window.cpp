/*
 * Plays the part of the console's window with one global record, which the test fills with input
 * and reads afterwards.
 */
#include "support/test_console_window.h"

#include "support/test_console.h"

#include "host/console_window.h"

test_console_window_t test_console_window;

bool console_window_open() {
    ++test_console_window.openings;
    // A refused opening also leaves the window marked as closed.
    return test_console_window.is_open = test_console_window.desktop;
}

void console_window_close() {
    test_console_window.is_open = false;
}

void console_window_write(std::string_view text) {
    test_console_window.screen += text;
}

console_read_t console_window_read_line(std::string& line) {
    return test_console_take_line(test_console_window.input, test_console_window.screen, line);
}
