// Each sprite's way through its 63 bytes of data, three to a line.
#include "video/vicii/chip.h"

#include "services/bytes.h"

namespace {

constexpr int bytes_per_line = 3;
constexpr int counter_bits = vic_ii_sprite_block_size - 1;
constexpr int end_of_data = 63;

/// In this cycle the chip takes over the advanced counter of a sprite that is not repeating a line.
constexpr int counter_load_cycle = 15;

/// Clearing a sprite's Y expansion in the very cycle in which its counter is loaded leaves a blend
/// of the old and the advanced value: the odd bits ANDed, the even bits ORed.
int crunch_increment(int counter) {
    if (counter == end_of_data)
        return 0;
    const int advanced = (counter + bytes_per_line) & counter_bits;
    return ((advanced & counter & 0x2a) | ((advanced | counter) & 0x15)) - counter;
}

void set_y_expand_flop(vic_ii_sprite_dma_t& sprite, bool flop) {
    sprite.y_expand_flop = flop;
    sprite.data_increment = flop ? bytes_per_line : 0;
}

} // namespace

void vic_ii_check_sprite_dma() {
    raster_sprite_status_t& status = vic_ii.raster.sprite_status;
    const uint8_t line = lo(vic_ii.raster.current_line);
    unsigned displayed = status.next_visible_mask;

    for (int i = 0; i < raster_sprite_count; ++i) {
        vic_ii_sprite_dma_t& sprite = vic_ii.sprite_dma[i];
        const bool y_expanded = vic_ii_sprite_bit(vic_ii_sprite_y_expand, i);
        if (displayed >> i & 1) {
            sprite.data_counter = (sprite.data_counter + sprite.data_increment) & counter_bits;
            set_y_expand_flop(sprite, sprite.y_expand_flop != y_expanded);
            if (sprite.data_counter != end_of_data)
                continue;
            displayed &= ~(1U << i);
        }
        if (vic_ii_sprite_bit(vic_ii_sprite_enable, i) &&
            vic_ii.regs[vic_ii_sprite_y + 2 * i] == line) {
            sprite.data_counter = 0;
            set_y_expand_flop(sprite, !y_expanded);
            displayed |= 1U << i;
        }
    }
    status.next_visible_mask = u8(displayed);
}

void vic_ii_end_y_expansion(int cycle) {
    for (int i = 0; i < raster_sprite_count; ++i) {
        vic_ii_sprite_dma_t& sprite = vic_ii.sprite_dma[i];
        if (sprite.y_expand_flop || vic_ii_sprite_bit(vic_ii_sprite_y_expand, i))
            continue;
        sprite.y_expand_flop = true;
        if (cycle < counter_load_cycle)
            sprite.data_increment = bytes_per_line;
        else if (cycle == counter_load_cycle)
            sprite.data_increment = crunch_increment(sprite.data_counter);
    }
}
