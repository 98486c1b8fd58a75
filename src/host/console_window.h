// The console's own window, for a program that has no terminal to talk through. The program links
// the one in frontend/qt, the tests one that they script.
#pragma once

#include "host/console.h"

#include <string>
#include <string_view>

/// Shows the window, if there is a desktop to show it on.
bool console_window_open();

void console_window_close();

void console_window_write(std::string_view text);

/// Serves the window alone until a line is entered, Ctrl+C is pressed (which raises SIGINT, as a
/// terminal does) or the window is closed.
console_read_t console_window_read_line(std::string& line);
