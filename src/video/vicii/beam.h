// Where the beam is at a given clock, and the lines and cycles at which the VIC-II does things.
// Clock 0 is cycle 0 of line 0.
#pragma once

#include "core/clk.h"
#include "video/raster/geometry.h"

inline constexpr int vic_ii_cycles_per_line = 63;
inline constexpr int vic_ii_lines = raster_screen_height;
inline constexpr int vic_ii_cycles_per_frame = vic_ii_cycles_per_line * vic_ii_lines;

/// The X counter, by which sprites are placed, counts the pixels of a line.
inline constexpr int vic_ii_x_counter_range = vic_ii_cycles_per_line * raster_cell_width;

/// Bad lines can occur in these lines.
inline constexpr int vic_ii_first_dma_line = 48;
inline constexpr int vic_ii_last_dma_line = 247;

/// On a bad line the chip asks for the bus in this cycle, and keeps it up to the sprite check.
inline constexpr int vic_ii_matrix_fetch_cycle = 11;
inline constexpr int vic_ii_sprite_check_cycle = 54;

/// The chip must announce its need of the bus this long ahead, since the CPU may be writing.
inline constexpr int vic_ii_bus_warning_cycles = 3;

/// The cycles in which the beam reaches raster column 0, and in which cell 0 is read.
inline constexpr int vic_ii_first_visible_cycle = 13;
inline constexpr int vic_ii_first_cell_cycle = 15;

/// The edges of the display window in one direction.
struct vic_ii_window_t {
    int start;
    int end;
};

inline constexpr vic_ii_window_t vic_ii_25_rows = {51, 251};
inline constexpr vic_ii_window_t vic_ii_24_rows = {55, 247};
inline constexpr vic_ii_window_t vic_ii_40_columns = {32, 352};
inline constexpr vic_ii_window_t vic_ii_38_columns = {39, 343};

constexpr int vic_ii_cycle_at(clk_t clock) {
    return static_cast<int>(clock % vic_ii_cycles_per_line);
}

/// A frame is a whole number of lines, so the line is the cycle of the frame over the line's
/// length: one remainder and one quotient.
constexpr int vic_ii_line_at(clk_t clock) {
    return static_cast<int>(clock % vic_ii_cycles_per_frame / vic_ii_cycles_per_line);
}

/// Returns the clock of a cycle in the line that `clock` lies in.
constexpr clk_t vic_ii_clk_in_line(clk_t clock, int cycle) {
    return clock - vic_ii_cycle_at(clock) + cycle;
}

/// Returns the clock of the first sprite check that is not before `clock`.
constexpr clk_t vic_ii_next_sprite_check_clk(clk_t clock) {
    const clk_t check = vic_ii_clk_in_line(clock, vic_ii_sprite_check_cycle);
    return check < clock ? check + vic_ii_cycles_per_line : check;
}

/// Returns the raster column at which a cycle begins, which is negative in the blanking.
constexpr int vic_ii_x_at(int cycle) {
    return (cycle - vic_ii_first_visible_cycle) * raster_cell_width;
}

/// Returns the first cell that a change in this cycle reaches.
constexpr int vic_ii_cell_at(int cycle) {
    return cycle - vic_ii_first_cell_cycle;
}

constexpr bool vic_ii_is_dma_line(int line) {
    return line >= vic_ii_first_dma_line && line <= vic_ii_last_dma_line;
}

/// Returns how far into the frame a line is compared with the raster register. The line counter
/// returns to 0 one cycle late.
constexpr clk_t vic_ii_compare_clk(int line) {
    return line == 0 ? 1 : line * vic_ii_cycles_per_line;
}
