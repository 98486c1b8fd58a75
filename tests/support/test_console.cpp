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
    if (test_console.input.empty())
        return console_read_t::closed;
    line = test_console.input.front();
    test_console.input.pop_front();
    test_console.screen += line + '\n';
    return console_read_t::line;
}
