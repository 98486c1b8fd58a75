/*
 * Collects the monitor's output in a string and feeds it lines from a queue; opening and closing
 * do nothing.
 */
#include "support/test_console.h"

#include "host/console.h"

test_console_t test_console;

void console_open() {}

void console_close() {}

void console_write(std::string_view text) {
    test_console.screen += text;
    if (test_console.on_write)
        test_console.on_write();
}

console_read_t console_read_line(std::string& line) {
    return test_console_take_line(test_console.input, test_console.screen, line);
}
