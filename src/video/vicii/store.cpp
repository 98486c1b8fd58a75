// Stores into the VIC-II's registers.
#include "video/vicii/chip.h"

#include "machine/maincpu.h"
#include "services/bytes.h"
#include "video/upcalls.h"

namespace {

/// A write in the cycle of the sprite check is still in time for it.
constexpr int late_sprite_check_cycle = vic_ii_sprite_check_cycle + 1;

/// After this cycle, a change of the sprites' shared colours waits for the next line.
constexpr int sprite_mc_color_cycle = 31;

// The check of this line has already gone by, so the fetch alarm is set to the present clock to
// run it again with the value just stored.
void repeat_sprite_check() {
    vic_ii_schedule_fetch(vic_ii_fetch_state_t::sprite_check, maincpu_clk);
}

void store_sprite_enable(uint8_t value, int cycle) {
    const uint8_t old_value = vic_ii.regs[vic_ii_sprite_enable];
    vic_ii.regs[vic_ii_sprite_enable] = value;
    // Only a bit that goes from 0 to 1 can start a sprite: 0x01 to 0x03 leaves 0x02 and repeats
    // the check, 0x03 to 0x01 leaves 0 and does not.
    if (cycle == late_sprite_check_cycle && (value & ~old_value))
        repeat_sprite_check();

    // Without sprites the fetch alarm sleeps through the sprite checks.
    if (value && !old_value && !vic_ii.raster.sprite_status.visible_mask) {
        const clk_t check_clk = vic_ii_next_sprite_check_clk(maincpu_clk);
        // A fetch that is due sooner keeps its place.
        if (check_clk < vic_ii.fetch_clk)
            vic_ii_schedule_fetch(vic_ii_fetch_state_t::sprite_check, check_clk);
    }
}

/// Changes something of a sprite's look, but not on a line in which the sprite has begun.
void place_sprite_property(int sprite, int raster_sprite_t::*property, int value, int cycle) {
    raster_sprite_t& look = vic_ii.raster.sprite_status.sprites[sprite];
    if (look.x < vic_ii_x_at(cycle))
        raster_place_next_line(vic_ii.raster, look.*property, value);
    else
        look.*property = value;
}

void place_sprite_flags(vic_ii_register_t reg, int raster_sprite_t::*flag, int cycle) {
    for (int i = 0; i < raster_sprite_count; ++i)
        place_sprite_property(i, flag, vic_ii_sprite_bit(reg, i), cycle);
}

/// The comparator also fires when the register comes to match the line that the beam is in.
void change_compare_line(int cycle) {
    // Kept for the test below, since the update replaces raster_irq_line.
    const int old_line = vic_ii.raster_irq_line;
    vic_ii_update_raster_irq();
    if (!(vic_ii.regs[vic_ii_irq_mask] & VIC_II_IRQ_RASTER))
        return;

    const int line = vic_ii_line_at(maincpu_clk);
    bool matches = line == vic_ii.raster_irq_line;
    if (maincpu_rmw_flag > 0) {
        // The instruction has first written back what it read, the beam's own line.
        const int line_read = cycle == 0 ? (line + vic_ii_lines - 1) % vic_ii_lines : line;
        matches |= line_read != old_line && hi(line_read) == hi(old_line);
    }
    if (matches)
        vic_ii_raise_irq(VIC_II_IRQ_RASTER, maincpu_clk);
}

// The result depends on the flags and the mask alike, so this must follow a change of either. A
// flag that is already set takes effect as soon as its mask bit comes on.
void update_irq_line() {
    vic_ii_set_irq_line(vic_ii.irq_status & vic_ii.regs[vic_ii_irq_mask]);
}

// A 1 bit clears its flag and a 0 bit keeps it: 0x01 written over the flags 0x05 leaves 0x04,
// which still holds the line if the mask enables it.
void acknowledge_irqs(uint8_t value) {
    // A read-modify-write instruction has first written back what it read: every flag that is set.
    if (maincpu_rmw_flag > 0)
        vic_ii.irq_status = 0;
    else
        vic_ii.irq_status &= u8(~(value & vic_ii_irq_sources));
    update_irq_line();
}

void store_keyboard_rows(uint8_t value) {
    if (!vic_ii.extended_keyboard_rows)
        return;
    // The register keeps its unused bits set, while the CIA gets the value as written.
    vic_ii.regs[vic_ii_keyboard_rows] = value | vic_ii_keyboard_unused_bits;
    cia1_set_extra_keyboard_rows(value);
}

// Border and background 0 change at a pixel column, the other backgrounds at a character cell, and
// the sprites' colours on this line or the next, depending on the cycle.
void change_color(int reg, int color, int cycle) {
    raster_t& raster = vic_ii.raster;
    raster_sprite_status_t& sprites = raster.sprite_status;
    switch (reg) {
    case vic_ii_border_color: raster_place_border_color(raster, vic_ii_x_at(cycle), color); break;
    case vic_ii_background_color_0:
        if (!vic_ii.force_black_overscan)
            raster_place_background_color(raster, vic_ii_x_at(cycle), color);
        break;
    case vic_ii_background_color_1:
    case vic_ii_background_color_2:
    case vic_ii_background_color_3:
        raster_place_foreground(raster, vic_ii_cell_at(cycle),
                                vic_ii.ext_background_color[reg - vic_ii_background_color_1],
                                color);
        break;
    case vic_ii_sprite_mc_color_1:
        vic_ii_place_until(sprite_mc_color_cycle, cycle, sprites.mc_color_1, color);
        break;
    case vic_ii_sprite_mc_color_2:
        vic_ii_place_until(sprite_mc_color_cycle, cycle, sprites.mc_color_2, color);
        break;
    default:
        place_sprite_property(reg - vic_ii_sprite_color, &raster_sprite_t::color, color, cycle);
    }
}

// X and Y registers alternate, so register 5 is the Y coordinate of sprite 2. A new Y needs action
// only when this line's check has just gone by; otherwise the next check reads it from the
// register.
void change_sprite_coordinate(int reg, int cycle) {
    if (reg % 2 == vic_ii_sprite_x)
        vic_ii_sprites_set_x_position(reg / 2, vic_ii_x_at(cycle));
    else if (cycle == late_sprite_check_cycle && vic_ii.regs[reg] == lo(vic_ii.raster.current_line))
        repeat_sprite_check();
}

/// Follows a register that has just been given another value.
void change_register(int reg, int cycle) {
    switch (reg) {
    case vic_ii_raster_line: change_compare_line(cycle); break;
    case vic_ii_memory_pointers: vic_ii_update_memory_ptrs(cycle); break;
    case vic_ii_sprite_y_expand: vic_ii_end_y_expansion(cycle); break;
    case vic_ii_sprite_priority:
        place_sprite_flags(vic_ii_sprite_priority, &raster_sprite_t::behind_graphics, cycle);
        break;
    case vic_ii_sprite_multicolor:
        place_sprite_flags(vic_ii_sprite_multicolor, &raster_sprite_t::multicolor, cycle);
        break;
    case vic_ii_sprite_x_expand:
        // Unlike priority and multicolour, the expansion changes at once even for a sprite that
        // has begun.
        for (int i = 0; i < raster_sprite_count; ++i)
            vic_ii.raster.sprite_status.sprites[i].x_expanded =
                vic_ii_sprite_bit(vic_ii_sprite_x_expand, i);
        break;
    case vic_ii_sprite_x_high:
        for (int i = 0; i < raster_sprite_count; ++i)
            vic_ii_sprites_set_x_position(i, vic_ii_x_at(cycle));
        break;
    default:
        // The control, enable, interrupt, light pen and collision registers never get here, as
        // vic_ii_store handles them itself. What is not a colour is therefore a sprite coordinate.
        if (vic_ii_is_color_register(reg))
            change_color(reg, vic_ii.regs[reg], cycle);
        else
            change_sprite_coordinate(reg, cycle);
    }
}

} // namespace

void vic_ii_store(uint16_t address, uint8_t value) {
    // This comes before any register changes, so that what the beam has already passed is still
    // done with the old values.
    const int cycle = vic_ii_catch_up_for_store();
    const int reg = address % vic_ii_register_count;
    switch (reg) {
    case vic_ii_control_1: vic_ii_store_control_1(value, cycle); break;
    case vic_ii_control_2: vic_ii_store_control_2(value, cycle); break;
    case vic_ii_sprite_enable: store_sprite_enable(value, cycle); break;
    case vic_ii_irq_flags: acknowledge_irqs(value); break;
    case vic_ii_irq_mask:
        vic_ii.regs[reg] = value & vic_ii_irq_sources;
        update_irq_line();
        break;
    case vic_ii_keyboard_rows: store_keyboard_rows(value); break;
    case vic_ii_light_pen_x:
    case vic_ii_light_pen_y:
    case vic_ii_sprite_sprite_collision:
    case vic_ii_sprite_background_collision: break;
    default:
        // The value is cut before the comparison, so that 0xf6 stored over 0x06 counts as no
        // change.
        if (vic_ii_is_color_register(reg))
            value &= vic_ii_color_bits;
        if (reg < vic_ii_keyboard_rows && value != vic_ii.regs[reg]) {
            // The register must hold the new value first, because change_register and its helpers
            // read it from there.
            vic_ii.regs[reg] = value;
            change_register(reg, cycle);
        }
    }
}
