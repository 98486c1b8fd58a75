// The line cache remembers what each line of the frame buffer was drawn from, so that a line which
// has not changed since the last frame costs only a comparison.
#pragma once

#include "video/raster/geometry.h"
#include "video/raster/sprite_status.h"

#include <array>
#include <concepts>
#include <cstdint>
#include <cstring>

/// One byte for each cell of a line.
using raster_row_t = std::array<uint8_t, raster_text_width>;

/// The drawing state that holds for a whole line when nothing changed in its course.
struct raster_line_key_t {
    int video_mode = 0;
    int x_scroll = 0;
    int border_color = 0;
    int background_color = 0;
    int window_left = 0;
    int window_right = 0;
    int visible_sprites = 0;

    bool operator==(const raster_line_key_t&) const = default;
};

struct raster_cache_t {
    enum class content_t {
        /// The entry does not describe the line.
        dirty,
        /// The line is all border, in the key's border colour.
        border,
        graphics,
    };

    content_t content = content_t::dirty;
    raster_line_key_t key;

    /// What the sprites hit when the line was drawn; they do so again while it stays the same.
    raster_collisions_t collisions;

    /// These belong to the video mode's `fill_cache`. An idle sequencer changes no pixel by itself,
    /// but keeps the sprites from colliding with the graphics.
    bool sequencer_idle = false;
    std::array<int, 3> ext_background_color{};
    raster_row_t patterns{};
    raster_row_t matrix{};
    raster_row_t colors{};

    /// These are kept for the visible sprites only.
    int mc_color_1 = 0;
    int mc_color_2 = 0;
    raster_sprite_data_t sprite_data{};
    std::array<raster_sprite_t, raster_sprite_count> sprites{};
};

/// Brings a cached value up to date, and tells whether it had changed.
template <typename T>
bool raster_cache_update(T& cached, const T& current) {
    if (cached == current)
        return false;
    cached = current;
    return true;
}

/// An array of numbers has no padding, so it is compared bytewise over its known length, which
/// the compiler does without a call.
template <std::integral T, size_t N>
bool raster_cache_update(std::array<T, N>& cached, const std::array<T, N>& current) {
    if (std::memcmp(cached.data(), current.data(), sizeof cached) == 0)
        return false;
    cached = current;
    return true;
}
