// The layout of the screen, in raster columns (pixels) and lines.
#pragma once

inline constexpr int raster_screen_width = 384;
inline constexpr int raster_screen_height = 312;

/// The lines before and after these belong to the vertical blanking and are never drawn.
inline constexpr int raster_first_drawn_line = 16;
inline constexpr int raster_last_drawn_line = 287;

/// The graphics area inside the border, before fine scrolling.
inline constexpr int raster_gfx_x = 32;
inline constexpr int raster_gfx_y = 51;
inline constexpr int raster_gfx_width = 320;
inline constexpr int raster_gfx_height = 200;

/// A line of graphics is a row of cells, each drawn from one byte.
inline constexpr int raster_cell_width = 8;
inline constexpr int raster_text_width = raster_gfx_width / raster_cell_width;

inline constexpr int raster_sprite_count = 8;

/// A sprite is at most this wide, and so reaches less than this far past either end of a line.
inline constexpr int raster_line_margin = 48;
