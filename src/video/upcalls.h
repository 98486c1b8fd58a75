// What the video chip needs of the folders above it: a canvas to show its picture on, and the front
// end's work between two frames.
#pragma once

#include "video/frame_buffer.h"
#include "video/palette.h"

#include <cstdint>
#include <string>

/// The front end's window. It keeps its own copy of the picture, and lives until the program ends.
struct canvas_t;

/// Hears the new size of the canvas, in host pixels, and has the whole picture drawn again.
using canvas_resize_handler_t = void (*)(int width, int height);

/// Opens the window, black and of the given size. Returns null when there is no display.
canvas_t* canvas_create(const std::string& title, int width, int height,
                        canvas_resize_handler_t resize_handler, const palette_t& palette);

/// Gives the canvas another size. The resize handler calls it too, with the size it was told.
void canvas_resize(canvas_t& canvas, int width, int height);

/// Sets the colours that later refreshes use.
void canvas_set_palette(canvas_t& canvas, const palette_t& palette);

/// Shows a rectangle of the frame buffer with its top left corner at the target position.
void canvas_refresh(canvas_t& canvas, const frame_buffer_t& frame_buffer, int source_x,
                    int source_y, int target_x, int target_y, int width, int height);

/// Does the front end's work after each frame. Returns true when the next one is not to be drawn.
bool vsync_frame_end();

/// Passes on the lines with which register $D02F selects keyboard rows beyond the eighth.
void cia1_set_extra_keyboard_rows(uint8_t rows);
