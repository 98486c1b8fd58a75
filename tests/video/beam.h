// Drives the VIC-II with the CPU standing still, so that a test can name the very cycle of each
// access, and reads the picture as text.
#pragma once

#include "services/bytes.h"
#include "support/test_machine.h"
#include "video/vicii/vic_ii.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

constexpr int cycles_per_line = 63;

struct poke_t {
    int address;
    int value;
};

inline void poke(int address, int value) {
    mem_store(u16(address), u8(value));
}

inline void poke(const std::vector<poke_t>& pokes) {
    for (const poke_t& one : pokes)
        poke(one.address, one.value);
}

inline void fill(int address, int count, int value) {
    for (int i = 0; i < count; ++i)
        poke(address + i, value);
}

inline int beam_line() {
    return static_cast<int>(maincpu_clk / cycles_per_line % 312);
}

inline int beam_cycle() {
    return static_cast<int>(maincpu_clk % cycles_per_line);
}

/// Moves the clock on as a CPU would whose next store is seen at `target`: the alarms of the last
/// two cycles are left to that access. Stolen cycles may carry the clock further.
inline void advance_to(clk_t target) {
    while (maincpu_alarm_context.next_clk + 2 <= target && maincpu_clk < target) {
        maincpu_clk = std::max(maincpu_clk, maincpu_alarm_context.next_clk);
        alarm_context_dispatch(maincpu_alarm_context, maincpu_clk);
    }
    maincpu_clk = std::max(maincpu_clk, target);
}

/// Moves on to the next time that the beam is at this place, where the CPU must not be halted.
inline void move_beam_to(int line, int cycle) {
    const clk_t frame = C64_PAL_CYCLES_PER_RFSH;
    const clk_t target =
        maincpu_clk + (line * cycles_per_line + cycle + frame - maincpu_clk % frame) % frame;
    advance_to(target);
    if (beam_line() != line || beam_cycle() != cycle)
        throw std::runtime_error("The CPU is halted at that place");
}

/// Stores as an instruction does that ends at this place, one cycle after its write.
inline void poke_at(int line, int cycle, int address, int value) {
    move_beam_to(line, cycle);
    poke(address, value);
}

/// Runs to the beginning of the next frame.
inline void finish_frame() {
    move_beam_to(311, 30);
    move_beam_to(0, 30);
}

/// Boots to an empty screen of blue (6) in a light blue (E) border, early in a frame. The video
/// matrix is at $0400 and all zero; characters and bitmap are at $2000, in RAM that is all zero.
inline void start_picture(const std::vector<std::string>& options = {}) {
    test_machine_boot(options);
    fill(0x0400, 0x3c00, 0);
    poke(0xd018, 0x18);
    finish_frame();
    finish_frame();
}

/// Returns `count` pixels of the frame buffer as hexadecimal colour numbers.
inline std::string pixels(int line, int x, int count) {
    const frame_buffer_t& buffer = vic_ii_frame_buffer();
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "0123456789ABCDEF?"[std::min<int>(buffer.data.at(line * buffer.width + x + i), 16)];
    return text;
}

/// Returns a whole line as its stretches of one colour, such as "E*32 6*320 E*32".
inline std::string stretches(int line) {
    const std::string all = pixels(line, 0, vic_ii_frame_buffer().width);
    std::string text;
    for (size_t start = 0; start < all.size();) {
        const size_t end = std::min(all.find_first_not_of(all[start], start), all.size());
        text += std::string(start ? " " : "") + all[start] + "*" + std::to_string(end - start);
        start = end;
    }
    return text;
}

inline const std::string border_line = "E*384";
inline const std::string empty_line = "E*32 6*320 E*32";

/// Shows a sprite whose 21 lines all have the given three bytes. At X 24 and Y 50 it begins in the
/// top left corner of the text screen, column 32 of line 51.
inline void show_sprite(int sprite, int x, int y, int color, uint32_t bits = 0xffffff) {
    const int block = 0x20 + sprite;
    for (int i = 0; i < 63; ++i)
        poke(block * 64 + i, u8(bits >> (16 - i % 3 * 8)));
    const int high_bits = (vic_ii_peek(0xd010) & ~(1 << sprite)) | hi(x) << sprite;
    poke({{0x07f8 + sprite, block},
          {0xd000 + 2 * sprite, x},
          {0xd001 + 2 * sprite, y},
          {0xd010, high_bits},
          {0xd027 + sprite, color},
          {0xd015, vic_ii_peek(0xd015) | 1 << sprite}});
}

/// Starts with scrolled multicolour text under sprites of several kinds, and a raster interrupt.
inline void start_busy_picture() {
    start_picture();
    for (int i = 0; i < 0x400; ++i)
        poke({{0x0400 + i, i * 7}, {0xd800 + i, i}, {0x2000 + i, i * 13}, {0x2400 + i, i * 5}});
    for (const int sprite : {0, 3, 6})
        show_sprite(sprite, 100 + 80 * sprite / 3, 100, sprite + 1, 0x1b1b1b);
    poke({{0xd016, 0x13}, {0xd017, 0x08}, {0xd01b, 0x01}, {0xd01c, 0x40}, {0xd01d, 0x08}});
    poke({{0xd022, 2}, {0xd023, 3}, {0xd026, 5}, {0xd012, 30}, {0xd01a, 1}});
    finish_frame();
}

inline bool irq_is_held() {
    return maincpu_int_status.irq_sources[VIC_II_IRQ_SOURCE];
}
