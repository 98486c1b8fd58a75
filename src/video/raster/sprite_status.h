// The sprites as they are to be drawn on the current line. The chip keeps this up to date.
#pragma once

#include "video/raster/geometry.h"
#include "video/raster/line_buffer.h"

#include <array>
#include <cstdint>

/// How one sprite looks. The flags are of type int, so that change lists can assign them.
struct raster_sprite_t {
    /// The column of the left edge. From `raster_screen_width` on, the sprite is not shown.
    int x = 0;
    int x_expanded = 0;
    int multicolor = 0;
    int behind_graphics = 0;
    int color = 0;

    bool operator==(const raster_sprite_t&) const = default;
};

/// The sprites that touched another sprite, and those that touched foreground graphics.
struct raster_collisions_t {
    uint8_t sprite_sprite = 0;
    uint8_t sprite_background = 0;
};

/// For each sprite the 24 bits of one line, the leftmost pixel in bit 23.
using raster_sprite_data_t = std::array<uint32_t, raster_sprite_count>;

struct raster_sprite_status_t {
    /// Draws the visible sprites into a line with the given foreground, and returns what they hit.
    raster_collisions_t (*draw)(raster_line_t& line, const raster_mask_t& foreground) = nullptr;

    std::array<raster_sprite_t, raster_sprite_count> sprites{};
    int mc_color_1 = 0;
    int mc_color_2 = 0;

    /// The sprites displayed on this line and on the next; bit i is sprite i.
    uint8_t visible_mask = 0;
    uint8_t next_visible_mask = 0;

    /// A sprite's data is fetched one line before it is drawn.
    raster_sprite_data_t line_data{};
    raster_sprite_data_t fetch_data{};
};
