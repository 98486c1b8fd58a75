// The line being drawn: its pixels, and which of them are foreground graphics. Both reach a margin
// past the ends of the screen, so that a sprite needs no clipping.
#pragma once

#include "video/raster/geometry.h"
#include "video/raster/octet.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>

class raster_line_t {
public:
    /// Gives a colour to the columns from `first` up to, but without, `end`.
    void fill(int first, int end, int color) {
        if (first < end)
            std::ranges::fill(columns(first, end - first), static_cast<uint8_t>(color));
    }

    /// Draws those of the eight pixels from `column` on that are in the mask.
    void paint(int column, octet_t mask, octet_t colors) {
        uint8_t* const target = columns(column, sizeof(octet_t)).data();
        octet_t octet = 0;
        std::memcpy(&octet, target, sizeof octet);
        octet = octet_select(mask, colors, octet);
        std::memcpy(target, &octet, sizeof octet);
    }

    /// Returns the columns that are on the screen.
    std::span<const uint8_t, raster_screen_width> on_screen() const {
        return std::span(pixels).subspan<raster_line_margin, raster_screen_width>();
    }

private:
    std::span<uint8_t> columns(int first, size_t count) {
        return std::span(pixels).subspan(raster_line_margin + first, count);
    }

    std::array<uint8_t, raster_screen_width + 2 * raster_line_margin> pixels{};
};

class raster_mask_t {
public:
    /// Sets the foreground bits of one cell, bit 7 leftmost.
    void set_cell(int cell, uint8_t foreground) { bytes[first_cell + cell] = foreground; }

    void clear() { bytes.fill(0); }

    /// Returns the foreground bits of at least 48 pixels, the leftmost in bit 63, starting `offset`
    /// pixels right of the first cell's left edge.
    uint64_t window(int offset) const {
        const int bit = first_cell * 8 + offset;
        uint64_t bits = 0;
#pragma GCC unroll 8
        for (const uint8_t byte : std::span(bytes).subspan(bit / 8).first<8>())
            bits = bits << 8 | byte;
        return bits << bit % 8;
    }

private:
    /// The bytes before the first cell cover the margin, the border and the largest fine scroll.
    static constexpr int first_cell = (raster_line_margin + raster_gfx_x) / 8 + 1;

    std::array<uint8_t, first_cell + (raster_screen_width - raster_gfx_x) / 8 + 8> bytes{};
};
