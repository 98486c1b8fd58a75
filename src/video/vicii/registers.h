// The VIC-II's registers, by their offset from $D000, and the bits in them.
#pragma once

#include <cstdint>

/// The chip decodes six address lines, so its registers repeat every 64 bytes.
inline constexpr int vic_ii_register_count = 0x40;

enum vic_ii_register_t : int {
    /// Each sprite has a pair of these, sprite 0 the first.
    vic_ii_sprite_x = 0x00,
    vic_ii_sprite_y = 0x01,
    vic_ii_sprite_x_high = 0x10,
    vic_ii_control_1 = 0x11,
    vic_ii_raster_line = 0x12,
    vic_ii_light_pen_x = 0x13,
    vic_ii_light_pen_y = 0x14,
    vic_ii_sprite_enable = 0x15,
    vic_ii_control_2 = 0x16,
    vic_ii_sprite_y_expand = 0x17,
    vic_ii_memory_pointers = 0x18,
    vic_ii_irq_flags = 0x19,
    vic_ii_irq_mask = 0x1a,
    vic_ii_sprite_priority = 0x1b,
    vic_ii_sprite_multicolor = 0x1c,
    vic_ii_sprite_x_expand = 0x1d,
    vic_ii_sprite_sprite_collision = 0x1e,
    vic_ii_sprite_background_collision = 0x1f,
    vic_ii_border_color = 0x20,
    vic_ii_background_color_0 = 0x21,
    vic_ii_background_color_1 = 0x22,
    vic_ii_background_color_2 = 0x23,
    vic_ii_background_color_3 = 0x24,
    vic_ii_sprite_mc_color_1 = 0x25,
    vic_ii_sprite_mc_color_2 = 0x26,
    /// One for each sprite.
    vic_ii_sprite_color = 0x27,
    vic_ii_keyboard_rows = 0x2f,
};

constexpr bool vic_ii_is_color_register(int reg) {
    return reg >= vic_ii_border_color && reg < vic_ii_keyboard_rows;
}

inline constexpr uint8_t vic_ii_color_bits = 0x0f;

/// The fine scroll in both control registers: vertical in the first, horizontal in the second.
inline constexpr uint8_t vic_ii_scroll_bits = 0x07;

// Control 1.
inline constexpr uint8_t vic_ii_rsel = 0x08;
inline constexpr uint8_t vic_ii_den = 0x10;
inline constexpr uint8_t vic_ii_bmm = 0x20;
inline constexpr uint8_t vic_ii_ecm = 0x40;
inline constexpr uint8_t vic_ii_raster_bit_8 = 0x80;

// Control 2.
inline constexpr uint8_t vic_ii_csel = 0x08;
inline constexpr uint8_t vic_ii_mcm = 0x10;

// The memory pointers: the video matrix in steps of 1 KB, characters of 2 KB, the bitmap of 8 KB.
inline constexpr uint8_t vic_ii_matrix_bits = 0xf0;
inline constexpr uint8_t vic_ii_chargen_bits = 0x0e;
inline constexpr uint8_t vic_ii_bitmap_bit = 0x08;

// The interrupt flags and their mask.
inline constexpr uint8_t VIC_II_IRQ_RASTER = 0x01;
inline constexpr uint8_t VIC_II_IRQ_SPRITE_BACKGROUND = 0x02;
inline constexpr uint8_t VIC_II_IRQ_SPRITE_SPRITE = 0x04;
inline constexpr uint8_t VIC_II_IRQ_LIGHT_PEN = 0x08;
inline constexpr uint8_t vic_ii_irq_sources = 0x0f;
inline constexpr uint8_t VIC_II_IRQ_ASSERTED = 0x80;

// Bits without a function. The keyboard register has only three lines.
inline constexpr uint8_t vic_ii_control_2_unused_bits = 0xc0;
inline constexpr uint8_t vic_ii_pointers_unused_bit = 0x01;
inline constexpr uint8_t vic_ii_irq_flags_unused_bits = 0x70;
inline constexpr uint8_t vic_ii_keyboard_unused_bits = 0xf8;

/// The video modes. The first eight are numbered by the bits ECM, BMM and MCM.
enum vic_ii_mode_t : int {
    VIC_II_MODE_TEXT,
    VIC_II_MODE_MC_TEXT,
    VIC_II_MODE_BITMAP,
    VIC_II_MODE_MC_BITMAP,
    VIC_II_MODE_EXT_TEXT,
    VIC_II_MODE_ILLEGAL_TEXT,
    VIC_II_MODE_ILLEGAL_BITMAP_1,
    VIC_II_MODE_ILLEGAL_BITMAP_2,
    VIC_II_MODE_IDLE,
};
