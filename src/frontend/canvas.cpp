/*
 * Opens the one canvas and copies the video chip's frames of palette indices into the window's
 * surface as pixels. canvas_create needs video_init to have run, and keeps the canvas in `video`,
 * where canvas_window_resized finds the handler to call. canvas_set_palette builds the table that
 * canvas_refresh reads for each pixel, so a new palette shows only in what is refreshed after it.
 */
#include "frontend/canvas.h"

#include "frontend/ui.h"
#include "host/window.h"
#include "video/upcalls.h"

#include <algorithm>
#include <array>
#include <optional>

struct canvas_t {
    canvas_resize_handler_t resize_handler = nullptr;
    /// The window's pixel for each palette index.
    std::array<uint32_t, 256> physical_colors{};
};

namespace {

struct {
    bool has_display = false;
    std::optional<canvas_t> canvas;
} video;

// One dimension of a copy.
struct stretch_t {
    int source;
    int target;
    int length;
};

// Cuts the stretch to what lies within both the source and the target.
stretch_t clip(const stretch_t& stretch, int source_size, int target_size) {
    // A negative start moves both starts by the same amount, so that the pixels stay paired. With
    // source -3, target 5, length 10 and sizes 100 and 12, `skipped` is 3, `end` is min(10, 103,
    // 7) = 7, and the result is source 0, target 8, length 4. Without an overlap the length comes
    // out zero or negative.
    const int skipped = std::max({0, -stretch.source, -stretch.target});
    const int end =
        std::min({stretch.length, source_size - stretch.source, target_size - stretch.target});
    return {stretch.source + skipped, stretch.target + skipped, end - skipped};
}

} // namespace

void video_init() {
    window_system_start();
    video.has_display = true;
}

void canvas_window_resized(int width, int height) {
    if (video.canvas && video.canvas->resize_handler && width > 0 && height > 0)
        video.canvas->resize_handler(width, height);
}

canvas_t* canvas_create(const std::string& title, int width, int height,
                        canvas_resize_handler_t resize_handler, const palette_t& palette) {
    if (!video.has_display || !ui_open_canvas_window(title, width, height))
        return nullptr;
    // The canvas lives inside `video`, so the returned pointer is not the caller's to free. A
    // later successful call replaces the canvas in the same place.
    canvas_t& canvas = video.canvas.emplace(canvas_t{resize_handler});
    canvas_set_palette(canvas, palette);
    return &canvas;
}

void canvas_resize(canvas_t&, int width, int height) {
    window_resize(width, height);
}

void canvas_set_palette(canvas_t& canvas, const palette_t& palette) {
    auto& colors = canvas.physical_colors;
    colors.fill(window_black);
    for (size_t index = 0; index < std::min(colors.size(), palette.entries.size()); ++index) {
        const palette_entry_t& entry = palette.entries[index];
        // The colour is ORed onto window_black, whose bits stay set: red 0x12, green 0x34 and blue
        // 0x56 add 0x123456. Indices past the palette's end stay black.
        colors[index] |= entry.red << 16 | entry.green << 8 | entry.blue;
    }
}

void canvas_refresh(canvas_t& canvas, const frame_buffer_t& frame_buffer, int source_x,
                    int source_y, int target_x, int target_y, int width, int height) {
    const window_surface_t surface = window_surface();
    const stretch_t x = clip({source_x, target_x, width}, frame_buffer.width, surface.width);
    const stretch_t y = clip({source_y, target_y, height}, frame_buffer.height, surface.height);
    if (x.length <= 0 || y.length <= 0)
        return;

    for (int row = 0; row < y.length; ++row) {
        const uint8_t* from = &frame_buffer.data[(y.source + row) * frame_buffer.width + x.source];
        uint32_t* to = &surface.pixels[(y.target + row) * surface.width + x.target];
        // A look-up for each pixel, unrolled so that counting the pixels costs less than that.
#pragma GCC unroll 8
        for (int column = 0; column < x.length; ++column)
            to[column] = canvas.physical_colors[from[column]];
    }
    window_invalidate({x.target, y.target, x.length, y.length});
}
