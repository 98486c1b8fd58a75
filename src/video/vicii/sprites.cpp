// Draws the sprites of one line and finds their collisions. A sprite's line is a row of bits with
// the leftmost pixel in bit 63, so that priorities and collisions are a few ANDs.
#include "video/vicii/chip.h"

#include "services/bytes.h"

#include <bit>
#include <cstdlib>

namespace {

using bit_row_t = uint64_t;

constexpr int sprite_width = 24;

/// The raster column of X coordinate 0.
constexpr int x_origin = 8;

/// A sprite needs this many pixels from the match of its X coordinate to its first pixel.
constexpr int x_match_delay = 8;

/// Each byte with every bit doubled.
constexpr auto sprite_x_expand_table = [] {
    std::array<uint16_t, 256> table{};
    for (unsigned value = 0; value < table.size(); ++value) {
        for (int bit = 0; bit < 8; ++bit)
            table[value] |= u16((value >> bit & 1) * 3 << 2 * bit);
    }
    return table;
}();

bit_row_t to_bit_row(uint32_t bits, bool expanded) {
    if (!expanded)
        return bit_row_t{bits} << (64 - sprite_width);
    return bit_row_t{sprite_x_expand_table[u8(bits >> 16)]} << 48 |
           bit_row_t{sprite_x_expand_table[u8(bits >> 8)]} << 32 |
           bit_row_t{sprite_x_expand_table[u8(bits)]} << 16;
}

/// For each pixel of a sprite the two bits of its colour code. Code 00 is transparent, 10 is the
/// sprite's own colour, and 01 and 11 are the shared ones.
struct shape_t {
    bit_row_t high;
    bit_row_t low;

    bit_row_t opaque() const { return high | low; }
};

shape_t shape_of(const raster_sprite_t& sprite, uint32_t data) {
    if (!sprite.multicolor)
        return {to_bit_row(data, sprite.x_expanded), 0};
    // Each bit of a pair is spread over both of the pair's pixels.
    const uint32_t low_bits = 0x555555;
    return {to_bit_row((data >> 1 & low_bits) * 3, sprite.x_expanded),
            to_bit_row((data & low_bits) * 3, sprite.x_expanded)};
}

octet_t leftmost_octet(bit_row_t bits) {
    return octet_masks[bits >> 56];
}

void paint_sprite(raster_line_t& line, const raster_sprite_t& sprite, shape_t shape,
                  bit_row_t shown) {
    const raster_sprite_status_t& status = vic_ii.raster.sprite_status;
    const octet_t own_color = octet_of(sprite.color);
    const octet_t mc_color_1 = octet_of(status.mc_color_1);
    const octet_t mc_color_2 = octet_of(status.mc_color_2);
    for (int x = sprite.x; shown; x += 8, shown <<= 8, shape.high <<= 8, shape.low <<= 8) {
        const octet_t shared = octet_select(leftmost_octet(shape.high), mc_color_2, mc_color_1);
        line.paint(x, leftmost_octet(shown),
                   octet_select(leftmost_octet(shape.low), shared, own_color));
    }
}

/// Returns the pixels of a row as a sprite sees them that begins `distance` columns further right.
bit_row_t seen_from(bit_row_t row, int distance) {
    if (std::abs(distance) >= 2 * sprite_width)
        return 0;
    return distance >= 0 ? row << distance : row >> -distance;
}

} // namespace

raster_collisions_t vic_ii_draw_sprites(raster_line_t& line, const raster_mask_t& foreground) {
    const raster_sprite_status_t& status = vic_ii.raster.sprite_status;
    std::array<bit_row_t, raster_sprite_count> opaque;
    unsigned drawn = 0;
    unsigned sprite_hits = 0;
    unsigned background_hits = 0;

    for (unsigned visible = status.visible_mask; visible; visible &= visible - 1) {
        const int i = std::countr_zero(visible);
        const raster_sprite_t& sprite = status.sprites[i];
        if (sprite.x >= raster_screen_width)
            continue;
        const shape_t shape = shape_of(sprite, status.line_data[i]);
        opaque[i] = shape.opaque();

        // A sprite of lower number hides this one, even where graphics hide that sprite in turn.
        bit_row_t hidden = 0;
        for (unsigned others = drawn; others; others &= others - 1) {
            const int other = std::countr_zero(others);
            const bit_row_t cover = seen_from(opaque[other], sprite.x - status.sprites[other].x);
            if (cover & opaque[i])
                sprite_hits |= 1U << i | 1U << other;
            hidden |= cover;
        }
        const bit_row_t graphics =
            foreground.window(sprite.x - raster_gfx_x - vic_ii.raster.x_scroll);
        if (graphics & opaque[i])
            background_hits |= 1U << i;
        if (sprite.behind_graphics)
            hidden |= graphics;

        paint_sprite(line, sprite, shape, opaque[i] & ~hidden);
        drawn |= 1U << i;
    }
    return {u8(sprite_hits), u8(vic_ii.idle_state ? 0 : background_hits)};
}

int vic_ii_sprite_column(int sprite) {
    const int x = vic_ii.regs[vic_ii_sprite_x + 2 * sprite] |
                  vic_ii_sprite_bit(vic_ii_sprite_x_high, sprite) << 8;
    if (x >= vic_ii_x_counter_range)
        return raster_screen_width;
    // The highest coordinates that the X counter reaches lie just left of coordinate 0.
    const int column = x + x_origin;
    return column > vic_ii_x_counter_range - raster_line_margin ? column - vic_ii_x_counter_range
                                                                : column;
}

void vic_ii_sprites_set_x_position(int sprite, int raster_x) {
    int& x = vic_ii.raster.sprite_status.sprites[sprite].x;
    const int new_x = vic_ii_sprite_column(sprite);

    // A sprite that has begun stays; one that jumps behind the beam is missed on this line.
    const int reached = raster_x + x_match_delay;
    if (reached < x)
        x = reached <= new_x ? new_x : raster_screen_width;
    raster_place_next_line(vic_ii.raster, x, new_x);
}
