// The video modes. Each is a small type that says where a cell's pattern byte comes from and how it
// is coloured; the loops that cache and draw a line are written once for all of them.
#include "video/vicii/chip.h"

#include "services/bytes.h"

namespace {

constexpr int black = 0;
constexpr int bytes_per_cell = 8;
constexpr int bitmap_size = 0x2000;

/// The eight pixels of one cell.
struct cell_t {
    octet_t colors;
    /// The pixels that are drawn; the others keep the line's background colour.
    uint8_t opaque;
    /// The pixels that collide with sprites, and cover those that are behind the graphics.
    uint8_t foreground;
};

cell_t hires_cell(uint8_t pattern, int color) {
    return {octet_of(color), pattern, pattern};
}

cell_t hires_cell(uint8_t pattern, int color, int background) {
    return {octet_select(octet_masks[pattern], octet_of(color), octet_of(background)), 0xff,
            pattern};
}

/// Each pair of bits is one wide pixel. Pair 01 has a colour of its own, but counts as background.
cell_t multicolor_cell(uint8_t pattern, int color_01, int color_10, int color_11) {
    const unsigned low_bits = 0x55;
    const uint8_t high = u8((pattern >> 1 & low_bits) * 3);
    const uint8_t low = u8((pattern & low_bits) * 3);
    const octet_t front = octet_select(octet_masks[low], octet_of(color_11), octet_of(color_10));
    return {octet_select(octet_masks[high], front, octet_of(color_01)), u8(high | low), high};
}

// A mode copies what it needs when it is made, which lets that stay in the host's registers.

/// Patterns from the character generator, by the bits of the screen code that are in `code_bits`.
template <uint8_t code_bits>
struct character_source_t {
    const uint8_t* row = vic_ii.chargen_ptr + vic_ii.raster.char_row;

    uint8_t pattern(int cell) const {
        return row[(vic_ii.vbuf[cell] & code_bits) * bytes_per_cell];
    }
};

struct bitmap_source_t {
    const uint8_t* bitmap = vic_ii.bitmap_ptr;
    int start = vic_ii.vcbase * bytes_per_cell + vic_ii.raster.char_row;

    uint8_t pattern(int cell) const {
        return bitmap[(start + cell * bytes_per_cell) & (bitmap_size - 1)];
    }
};

struct text_mode_t : character_source_t<0xff> {
    cell_t draw(int cell) const { return hires_cell(pattern(cell), vic_ii.cbuf[cell]); }
};

/// The top bit of a cell's colour chooses multicolour, which leaves eight colours to the others.
struct mc_text_mode_t : character_source_t<0xff> {
    std::array<int, 3> shared = vic_ii.ext_background_color;

    cell_t draw(int cell) const {
        const int color = vic_ii.cbuf[cell];
        return color & 8 ? multicolor_cell(pattern(cell), shared[0], shared[1], color & 7)
                         : hires_cell(pattern(cell), color);
    }
};

/// The top two bits of a screen code choose among four backgrounds, which leaves 64 characters.
struct ext_text_mode_t : character_source_t<0x3f> {
    std::array<int, 3> backgrounds = vic_ii.ext_background_color;

    cell_t draw(int cell) const {
        const int choice = vic_ii.vbuf[cell] >> 6;
        return choice ? hires_cell(pattern(cell), vic_ii.cbuf[cell], backgrounds[choice - 1])
                      : hires_cell(pattern(cell), vic_ii.cbuf[cell]);
    }
};

/// In both bitmap modes the video matrix holds two colours for each cell.
struct bitmap_mode_t : bitmap_source_t {
    cell_t draw(int cell) const {
        const int colors = vic_ii.vbuf[cell];
        return hires_cell(pattern(cell), colors >> 4, colors & vic_ii_color_bits);
    }
};

struct mc_bitmap_mode_t : bitmap_source_t {
    cell_t draw(int cell) const {
        const int colors = vic_ii.vbuf[cell];
        return multicolor_cell(pattern(cell), colors >> 4, colors & vic_ii_color_bits,
                               vic_ii.cbuf[cell]);
    }
};

/// ECM together with BMM or MCM shows nothing but black.
struct illegal_mode_t {
    static uint8_t pattern(int /*cell*/) { return 0; }

    static cell_t draw(int /*cell*/) { return hires_cell(0, black, black); }
};

/// With no row to display, the sequencer repeats one byte in black.
struct idle_mode_t {
    uint8_t data = u8(vic_ii.idle_data);

    uint8_t pattern(int /*cell*/) const { return data; }

    cell_t draw(int /*cell*/) const { return hires_cell(data, black); }
};

template <typename Mode>
bool fill_cache(raster_cache_t& entry) {
    const Mode mode;
    // Gathered into a row of its own, which is then compared and copied whole. The line's cells
    // are few and always the same number, so the loop is written out for all of them.
    raster_row_t patterns;
#pragma GCC unroll raster_text_width
    for (int cell = 0; cell < raster_text_width; ++cell)
        patterns[cell] = mode.pattern(cell);
    bool changed = raster_cache_update(entry.patterns, patterns);
    changed |= raster_cache_update(entry.matrix, vic_ii.vbuf);
    changed |= raster_cache_update(entry.colors, vic_ii.cbuf);
    changed |= raster_cache_update(entry.ext_background_color, vic_ii.ext_background_color);
    changed |= raster_cache_update(entry.sequencer_idle, vic_ii.idle_state);
    return changed;
}

template <typename Mode>
void draw_foreground(int first, int end) {
    raster_t& raster = vic_ii.raster;
    const Mode mode;
    const int origin = raster_gfx_x + raster.x_scroll;
    for (int cell = first; cell < end; ++cell) {
        const cell_t pixels = mode.draw(cell);
        raster.line.paint(origin + cell * raster_cell_width, octet_masks[pixels.opaque],
                          pixels.colors);
        raster.foreground_mask.set_cell(cell, pixels.foreground);
    }
}

/// An illegal mode also takes the foreground from the cells drawn before it on the line.
void draw_illegal_foreground(int first, int end) {
    vic_ii.raster.foreground_mask.clear();
    draw_foreground<illegal_mode_t>(first, end);
}

template <typename Mode>
constexpr raster_mode_ops_t ops_of = {fill_cache<Mode>, draw_foreground<Mode>};

constexpr raster_mode_ops_t illegal_ops = {fill_cache<illegal_mode_t>, draw_illegal_foreground};

constexpr std::array<raster_mode_ops_t, VIC_II_MODE_IDLE + 1> modes = {
    ops_of<text_mode_t>,
    ops_of<mc_text_mode_t>,
    ops_of<bitmap_mode_t>,
    ops_of<mc_bitmap_mode_t>,
    ops_of<ext_text_mode_t>,
    illegal_ops,
    illegal_ops,
    illegal_ops,
    ops_of<idle_mode_t>,
};

} // namespace

std::span<const raster_mode_ops_t> vic_ii_modes() {
    return modes;
}
