// The monitor's console. In the program it is the standard input and output of the process, so a
// terminal or a pipe drives it.

#pragma once

#include <string>
#include <string_view>

enum class console_read_t {
    line,
    interrupted, ///< A signal came, or the end-of-input key of a terminal that is still there.
    closed,      ///< There will be no more input.
};

/// Writes text, which is visible at the latest when its line is complete or input is awaited.
void console_write(std::string_view text);

/// Waits for a whole line, however long, and stores it without its line feed.
console_read_t console_read_line(std::string& line);
