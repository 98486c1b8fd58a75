// The way from a finished line to the window: frame buffer, viewport and canvas.
#include "video/raster/raster.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

/// One direction of a viewport: where the screen begins in the window, and the reverse.
struct placement_t {
    // The offset is in host pixels, but the first shown position is in raster columns or lines.
    int window_offset;
    int first_shown;
};

/// Centres the screen in a window that is larger. A smaller window is centred on the graphics, or
/// shows their beginning when even they do not fit.
placement_t place_screen(int window_size, int pixel_size, int screen_size, int gfx_start,
                         int gfx_size) {
    // At double size the 384 columns take 768 host pixels, so a window 800 wide gets an offset of
    // 16.
    if (window_size >= screen_size * pixel_size)
        return {(window_size - screen_size * pixel_size) / 2, 0};
    // A window of 360 at single size leaves 20 columns of border on each side of the 320 of
    // graphics, so it starts at column 32 - 20 = 12. One of 300 leaves none and starts at 32.
    const int border = std::max(window_size / pixel_size - gfx_size, 0) / 2;
    return {0, std::max(gfx_start - border, 0)};
}

void double_pixels(std::span<const uint8_t, raster_screen_width> line, uint8_t* row) {
    // Through a local row, of which the compiler knows that it does not overlap the line.
    std::array<uint8_t, 2 * raster_screen_width> doubled;
    for (size_t x = 0; x < line.size(); ++x)
        doubled[2 * x] = doubled[2 * x + 1] = line[x];
    std::ranges::copy(doubled, row);
}

} // namespace

void raster_show(raster_t& raster, const std::string& title,
                 canvas_resize_handler_t resize_handler) {
    raster.canvas = canvas_create(title, raster.viewport.width, raster.viewport.height,
                                  resize_handler, raster.palette);
    raster_refresh_update_area(raster);
}

void raster_resize_viewport(raster_t& raster, int width, int height) {
    const placement_t columns =
        place_screen(width, raster.pixel_size, raster_screen_width, raster_gfx_x, raster_gfx_width);
    const placement_t lines = place_screen(height, raster.pixel_size, raster_screen_height,
                                           raster_gfx_y, raster_gfx_height);
    const int line_count = std::min(height / raster.pixel_size, raster_screen_height - 1);

    // A window shows no blanking at one end while there are drawn lines to be had at the other.
    int first = lines.first_shown;
    const int last = first + line_count;
    if ((first < raster_first_drawn_line && last < raster_last_drawn_line) ||
        (first > raster_first_drawn_line && last > raster_last_drawn_line))
        first = raster_first_drawn_line;

    raster.viewport = {
        .width = width,
        .height = height,
        .x_offset = columns.window_offset,
        .y_offset = lines.window_offset,
        .first_x = columns.first_shown,
        .first_line = first,
        .last_line = first + line_count,
    };
    // The viewport may be set before there is a canvas; `raster_show` then opens the window at its
    // size.
    if (raster.canvas)
        canvas_resize(*raster.canvas, width, height);
}

// The cache has to be invalidated along with the buffer. An entry that still matched would skip
// its line and leave it cleared. The update area spans the whole screen, so that lines which are
// not drawn again are shown cleared too.
void raster_force_repaint(raster_t& raster) {
    std::ranges::fill(raster.frame_buffer.data, 0);
    for (raster_cache_t& entry : raster.cache)
        entry.content = raster_cache_t::content_t::dirty;
    raster.update_area = {.first = 0, .end = raster_screen_height};
}

void raster_set_pixel_size(raster_t& raster, int size) {
    raster.pixel_size = size;
    if (raster.has_video) {
        frame_buffer_t& buffer = raster.frame_buffer;
        buffer.width = raster_screen_width * size;
        buffer.height = raster_screen_height * size;
        // Resizing keeps old bytes that were laid out for another row width; the repaint below
        // clears them.
        buffer.data.resize(buffer.width * buffer.height);
    }
    raster_force_repaint(raster);
}

void raster_set_double_scan(raster_t& raster, bool enable) {
    raster.double_scan = enable;
    raster_force_repaint(raster);
}

void raster_set_cache_enabled(raster_t& raster, bool enable) {
    raster.cache_enabled = enable;
    raster_force_repaint(raster);
}

void raster_set_palette(raster_t& raster, palette_t palette) {
    raster.palette = std::move(palette);
    if (raster.canvas)
        canvas_set_palette(*raster.canvas, raster.palette);
    raster_force_repaint(raster);
}

void raster_store_line(raster_t& raster) {
    const int width = raster.frame_buffer.width;
    uint8_t* const row = &raster.frame_buffer.data[raster.current_line * raster.pixel_size * width];
    if (raster.pixel_size == 1) {
        std::ranges::copy(raster.line.on_screen(), row);
    } else {
        double_pixels(raster.line.on_screen(), row);
        if (raster.double_scan)
            std::memcpy(row + width, row, width);
    }

    raster_update_area_t& area = raster.update_area;
    area.first = std::min(area.first, raster.current_line);
    area.end = std::max(area.end, raster.current_line + 1);
}

void raster_refresh_update_area(raster_t& raster) {
    if (!raster.has_video || !raster.canvas || !raster.refresh_enabled)
        return;
    // Taking the area also resets it to empty. This comes after the checks above, so changes go on
    // gathering while refreshing is disabled.
    const raster_update_area_t area = std::exchange(raster.update_area, {});
    const raster_viewport_t& view = raster.viewport;
    const int scale = raster.pixel_size;

    const int first = std::max(area.first, view.first_line);
    const int source_x = view.first_x * scale;
    const int target_y = view.y_offset + (first - view.first_line) * scale;
    const int width = std::min(raster.frame_buffer.width - source_x, view.width);
    const int height = std::min((area.end - first) * scale, view.height - target_y);
    // An empty area runs from 312 to 0, which gives a negative height, so nothing is sent to the
    // canvas.
    if (width > 0 && height > 0)
        canvas_refresh(*raster.canvas, raster.frame_buffer, source_x, first * scale, view.x_offset,
                       target_y, width, height);
}
