// The raster layer stands between a video chip and the window. The chip keeps the drawing state up
// to date and says when a line is over. The layer then composes the line from background, graphics,
// sprites and border, stores it in the frame buffer, and shows what has changed once a frame.
#pragma once

#include "video/frame_buffer.h"
#include "video/palette.h"
#include "video/raster/cache.h"
#include "video/raster/changes.h"
#include "video/raster/geometry.h"
#include "video/raster/line_buffer.h"
#include "video/raster/sprite_status.h"
#include "video/upcalls.h"

#include <array>
#include <span>
#include <string>

/// How the chip draws one of its video modes.
struct raster_mode_ops_t {
    /// Stores the line's graphics data in the entry, and tells whether any of it had changed.
    bool (*fill_cache)(raster_cache_t& entry);

    /// Draws the cells from `first` up to `end` over the background, and notes their foreground.
    void (*draw_foreground)(int first, int end);
};

/// The part of the screen that the window shows.
struct raster_viewport_t {
    /// The window's size in host pixels.
    int width = 0;
    int height = 0;
    /// Where the screen begins in a window that is larger, in host pixels.
    int x_offset = 0;
    int y_offset = 0;
    /// The raster column at the left edge, and the first and last of the lines that are drawn.
    int first_x = 0;
    int first_line = 0;
    int last_line = 0;
};

/// The lines that have changed since the window was last updated; none when `end` is not greater.
struct raster_update_area_t {
    int first = raster_screen_height;
    int end = 0;
};

struct raster_t {
    /// Without video nothing is drawn, but lines are counted and the drawing state is kept.
    bool has_video = false;
    /// This is set for a frame that is not to be drawn.
    bool skip_frame = false;
    int current_line = 0;

    /// The drawing state. What the chip may change in mid-line is of type int.
    int video_mode = 0;
    bool idle_state = false;
    /// The pixel row within the current row of characters.
    int char_row = 0;
    int x_scroll = 0;
    int y_scroll = 0;
    int border_color = 0;
    /// The colour behind the graphics, which also fills the scroll gap and opened side borders.
    int background_color = 0;

    /// The border opens at the window's top and left, and closes again at its bottom and right.
    int window_top = 0;
    int window_bottom = 0;
    int window_left = 0;
    int window_right = 0;
    /// While this is set, the border does not open at the window's top.
    bool display_blanked = false;
    /// This is set while the upper or lower border covers the lines.
    bool vertical_border = false;
    /// This covers the current line only.
    bool border_this_line = false;
    /// A right border that stays open leaves the next line's left border open too.
    bool right_border_open = false;
    bool left_border_open = false;

    raster_sprite_status_t sprite_status;

    std::span<const raster_mode_ops_t> modes;
    /// The entry of `modes` that is drawn in idle state.
    int idle_mode = 0;

    raster_line_t line;
    raster_mask_t foreground_mask;

    canvas_t* canvas = nullptr;
    bool refresh_enabled = true;
    palette_t palette;
    raster_viewport_t viewport;
    /// Host pixels to a raster pixel in each direction, 1 or 2.
    int pixel_size = 1;
    /// In double size this repeats each line in the row below it, which otherwise stays black.
    bool double_scan = false;
    frame_buffer_t frame_buffer;
    raster_update_area_t update_area;

    bool cache_enabled = false;
    std::array<raster_cache_t, raster_screen_height> cache;

    /// Positions are raster columns, except that those of the foreground are cells.
    raster_changes_t background_changes;
    raster_changes_t foreground_changes;
    raster_changes_t border_changes;
    /// These are made when the line is over.
    raster_changes_t next_line_changes;
};

/// Tells whether the lines of this frame are turned into pixels.
inline bool raster_is_drawing(const raster_t& raster) {
    return raster.has_video && !raster.skip_frame;
}

/// Gives a drawing variable a new value once the current line is drawn.
template <typename T>
void raster_place_next_line(raster_t& raster, T& variable, T value) {
    if (raster_is_drawing(raster))
        raster.next_line_changes.record(0, variable, value);
    else
        variable = value;
}

/// Gives a drawing variable a new value from a position on, in a line of `width` positions.
template <typename T>
void raster_place(raster_t& raster, raster_changes_t& changes, int where, int width, T& variable,
                  T value) {
    if (where <= 0 || !raster_is_drawing(raster))
        variable = value;
    else if (where < width)
        changes.record(where, variable, value);
    else
        raster.next_line_changes.record(0, variable, value);
}

/// Changes the background colour from a raster column on.
inline void raster_place_background_color(raster_t& raster, int x, int color) {
    raster_place(raster, raster.background_changes, x, raster_screen_width, raster.background_color,
                 color);
}

/// Changes the border colour from a raster column on.
inline void raster_place_border_color(raster_t& raster, int x, int color) {
    raster_place(raster, raster.border_changes, x, raster_screen_width, raster.border_color, color);
}

/// Changes a variable from which the graphics are drawn, from a cell on.
template <typename T>
void raster_place_foreground(raster_t& raster, int cell, T& variable, T value) {
    raster_place(raster, raster.foreground_changes, cell, raster_text_width, variable, value);
}

/// Makes all recorded changes now, without drawing.
void raster_apply_changes(raster_t& raster);

/// Puts the beam at the top of a frame that is drawn, with the border open.
void raster_reset(raster_t& raster);

/// Decides, between two frames, whether the next one is drawn.
void raster_set_skip_frame(raster_t& raster, bool skip);

/// Finishes the current line and moves on to the next, after the last one to the next frame.
/// Returns what the sprites hit on the line, which is nothing in a frame that is not drawn.
raster_collisions_t raster_emulate_line(raster_t& raster);

/// Opens the window at the size of the viewport. If that fails, the raster has no canvas.
void raster_show(raster_t& raster, const std::string& title,
                 canvas_resize_handler_t resize_handler);

/// Chooses what a window of this size, in host pixels, shows, and gives the canvas that size.
void raster_resize_viewport(raster_t& raster, int width, int height);

/// Clears the frame buffer, and has every line drawn and shown anew.
void raster_force_repaint(raster_t& raster);

/// Each of these changes one property of the output, and forces a repaint.
void raster_set_pixel_size(raster_t& raster, int size);
void raster_set_double_scan(raster_t& raster, bool enable);
void raster_set_cache_enabled(raster_t& raster, bool enable);
void raster_set_palette(raster_t& raster, palette_t palette);

/// Copies the line buffer to the current line's rows of the frame buffer.
void raster_store_line(raster_t& raster);

/// Shows the lines that have changed since the last call.
void raster_refresh_update_area(raster_t& raster);
