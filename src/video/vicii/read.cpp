// Reads of the VIC-II's registers. Bits without a function read as 1.
#include "video/vicii/chip.h"

#include "machine/maincpu.h"
#include "services/bytes.h"

#include <utility>

namespace {

/// The line counter returns to 0 one cycle late.
int raster_counter() {
    const clk_t in_frame = maincpu_clk % vic_ii_cycles_per_frame;
    return in_frame == 0 ? vic_ii_lines - 1 : static_cast<int>(in_frame / vic_ii_cycles_per_line);
}

/// An enabled raster flag shows throughout the compare line, even after it was acknowledged.
uint8_t irq_flags() {
    const bool comparing = vic_ii_line_at(maincpu_clk) == vic_ii.raster_irq_line;
    return u8(vic_ii.irq_status | vic_ii_irq_flags_unused_bits |
              (comparing ? vic_ii.regs[vic_ii_irq_mask] & VIC_II_IRQ_RASTER : 0));
}

/// Reading a collision register empties it and acknowledges its interrupt. The light pen's flag
/// does not keep the line held.
uint8_t read_collisions(int reg, uint8_t& latch, int enabled, uint8_t irq_flag) {
    vic_ii.irq_status &= u8(~irq_flag);
    if (!(vic_ii.irq_status & vic_ii_irq_sources & ~VIC_II_IRQ_LIGHT_PEN))
        vic_ii_set_irq_line(false);

    const uint8_t sprites = std::exchange(latch, 0);
    if (!enabled)
        return 0;
    vic_ii.regs[reg] = sprites;
    return sprites;
}

} // namespace

uint8_t vic_ii_peek(uint16_t address) {
    const int reg = address % vic_ii_register_count;
    const uint8_t stored = vic_ii.regs[reg];
    // A program that waits for a line reads these two again and again, so they are looked at first.
    if (reg == vic_ii_control_1)
        return u8((stored & ~vic_ii_raster_bit_8) | (raster_counter() >> 1 & vic_ii_raster_bit_8));
    if (reg == vic_ii_raster_line)
        return lo(raster_counter());
    switch (reg) {
    case vic_ii_light_pen_x: return lo(vic_ii.light_pen_x);
    case vic_ii_light_pen_y: return lo(vic_ii.light_pen_y);
    case vic_ii_control_2: return stored | vic_ii_control_2_unused_bits;
    case vic_ii_memory_pointers: return stored | vic_ii_pointers_unused_bit;
    case vic_ii_irq_flags: return irq_flags();
    case vic_ii_irq_mask: return u8(stored | ~vic_ii_irq_sources);
    case vic_ii_sprite_sprite_collision: return vic_ii.sprite_sprite_collisions;
    case vic_ii_sprite_background_collision: return vic_ii.sprite_background_collisions;
    case vic_ii_keyboard_rows:
        return vic_ii.extended_keyboard_rows ? stored | vic_ii_keyboard_unused_bits : 0xff;
    default:
        if (vic_ii_is_color_register(reg))
            return u8(stored | ~vic_ii_color_bits);
        return reg < vic_ii_keyboard_rows ? stored : 0xff;
    }
}

uint8_t vic_ii_read(uint16_t address) {
    vic_ii_catch_up(0);
    const int reg = address % vic_ii_register_count;
    switch (reg) {
    case vic_ii_sprite_sprite_collision:
        return read_collisions(reg, vic_ii.sprite_sprite_collisions,
                               vic_ii.settings.check_ss_collisions, VIC_II_IRQ_SPRITE_SPRITE);
    case vic_ii_sprite_background_collision:
        return read_collisions(reg, vic_ii.sprite_background_collisions,
                               vic_ii.settings.check_sb_collisions, VIC_II_IRQ_SPRITE_BACKGROUND);
    default: return vic_ii_peek(address);
    }
}
