// The canvas turns the video chip's palette indices into the window's picture. What the chip calls
// is declared in video/upcalls.h.
#pragma once

/// Connects to the desktop. Until then, and so in console mode, no canvas can be created.
void video_init();

/// Tells the video chip how much room the window now has for the picture, if it has any.
void canvas_window_resized(int width, int height);
