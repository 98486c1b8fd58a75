// The window as the rest of the front end uses it. The message boxes and the drives' status, which
// lower folders call for, are declared in their upcalls.h.
#pragma once

#include <string>

/// Puts the front end on the exit list. Console mode does without.
void ui_init_finish();

/// Opens the window with a picture of the given size.
bool ui_open_canvas_window(const std::string& title, int width, int height);

/// Adds the speed to the window's title.
void ui_display_speed(double percent, double frames_per_second, bool warp);

/// Asks whether the user really wants to leave. If so, the program ends with this frame.
void ui_request_exit();

/// Handles the user's input since the last frame. It ends the program if the user or a signal has
/// asked for that.
void ui_dispatch_events();
