// The monitor's console. It is the standard input and output of the process when the user gave the
// program a terminal, a pipe or a file as its input, so that these drive it. Started without any,
// as from a desktop's launcher, the program has the console in a window of its own instead, if it
// has a desktop to show one on.

#pragma once

#include <string>
#include <string_view>

enum class console_read_t {
    line,
    interrupted, ///< A signal came, or the end-of-input key of a terminal that is still there.
    closed,      ///< There will be no more input.
};

/// Opens the console for a session of the monitor. A window is only opened once input is awaited,
/// so a session that ends at once shows none.
void console_open();

/// Closes what `console_open` opened. Output written while the console is closed goes to the
/// standard output.
void console_close();

/// Writes text, which is visible at the latest when input is awaited. On the standard output it is
/// visible once its line is complete, while the window shows what a long command writes in batches.
void console_write(std::string_view text);

/// Waits for a whole line, however long, and stores it without its line feed.
console_read_t console_read_line(std::string& line);
