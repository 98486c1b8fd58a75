// The VIC-II's state, and what the files of this folder ask of each other. Nothing outside the
// folder includes this.
#pragma once

#include "core/alarm.h"
#include "services/log.h"
#include "video/raster/raster.h"
#include "video/vicii/beam.h"
#include "video/vicii/registers.h"
#include "video/vicii/vic_ii.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

/// The video counter has ten bits, which span the video matrix and the colour RAM.
inline constexpr int vic_ii_matrix_size = 0x400;
inline constexpr int vic_ii_bank_size = 0x4000;

/// A sprite's data counter has six bits.
inline constexpr int vic_ii_sprite_block_size = 64;

/// The fetch alarm's next task. Snapshots store these numbers.
enum class vic_ii_fetch_state_t { bad_line_check, sprite_check, sprite_fetch };

/// The places in the bank from which the idle state takes its byte.
enum class vic_ii_idle_location_t { none = 0, normal = 0x3fff, extended_color = 0x39ff };

/// One sprite's progress through its data, while its bit in `next_visible_mask` is set.
struct vic_ii_sprite_dma_t {
    /// The offset of the next three bytes; the sprite is over when this reaches 63.
    int data_counter = 0;
    /// What the next sprite check adds to the counter.
    int data_increment = 0;
    /// While this is clear, a Y-expanded sprite is repeating a line.
    bool y_expand_flop = false;
};

struct vic_ii_settings_t {
    int double_size = 0;
    int double_scan = 0;
    int video_cache = 0;
    int check_ss_collisions = 0;
    int check_sb_collisions = 0;
    std::string palette_file;
};

/// What the raster was last given. It may still be waiting in a change list, so the raster's own
/// variables cannot tell whether a value is new.
struct vic_ii_placed_t {
    std::optional<int> video_mode;
    std::optional<int> vbank;
    const uint8_t* chargen_ptr = nullptr;
    const uint8_t* bitmap_ptr = nullptr;
};

struct vic_ii_t {
    /// The value last stored in each register; those that ignore stores stay 0.
    std::array<uint8_t, vic_ii_register_count> regs{};
    uint8_t irq_status = 0;
    /// The raster compare line, of nine bits.
    int raster_irq_line = 0;
    /// The latches behind the two collision registers.
    uint8_t sprite_sprite_collisions = 0;
    uint8_t sprite_background_collisions = 0;

    bool light_pen_triggered = false;
    int light_pen_x = 0;
    int light_pen_y = 0;

    /// The clocks of the three alarms.
    clk_t fetch_clk = clk_never;
    clk_t draw_clk = clk_never;
    clk_t raster_irq_clk = clk_never;

    vic_ii_fetch_state_t fetch_state = vic_ii_fetch_state_t::bad_line_check;
    /// The sprite check whose fetches are under way, the sprites it found, and their next group.
    clk_t sprite_fetch_clk = 0;
    uint8_t sprite_fetch_mask = 0;
    int sprite_fetch_group = 0;
    std::array<vic_ii_sprite_dma_t, raster_sprite_count> sprite_dma{};

    /// Bad lines occur only in a frame whose display was enabled in the first DMA line.
    bool allow_bad_lines = false;
    bool bad_line = false;
    /// A bad line has begun on this line, even if it was cancelled since.
    bool bad_line_started = false;
    /// This line needs no bad-line check any more.
    bool memory_fetch_done = false;
    /// The sequencer's state. After a late bad line the raster's follows only with the next line.
    bool idle_state = false;
    /// This ends the idle state with the current line.
    bool force_display_state = false;

    /// The video counter, its value at the start of the row, and what this line adds to it.
    int vc = 0;
    int vcbase = 0;
    int vc_inc = 0;

    /// The video matrix and the colours of the current row of characters.
    raster_row_t vbuf{};
    raster_row_t cbuf{};

    uint8_t* ram_base = nullptr;
    /// The address of the chip's 16 KB bank.
    int vbank = 0;
    std::array<uint8_t, vic_ii_matrix_size> color_ram{};

    /// What the video modes draw from, as it holds at the cell being drawn.
    const uint8_t* chargen_ptr = nullptr;
    const uint8_t* bitmap_ptr = nullptr;
    std::array<int, 3> ext_background_color{};
    int idle_data = 0;
    vic_ii_idle_location_t idle_data_location = vic_ii_idle_location_t::none;

    /// This is set in the modes that make no use of background colour 0.
    bool force_black_overscan = false;
    vic_ii_placed_t placed;

    bool initialized = false;
    bool extended_keyboard_rows = false;
    vic_ii_settings_t settings;
    log_t log = LOG_ERR;
    alarm_t raster_fetch_alarm;
    alarm_t raster_draw_alarm;
    alarm_t raster_irq_alarm;

    raster_t raster;
};

extern vic_ii_t vic_ii;

/// Returns one sprite's bit of a register that has one for each.
inline int vic_ii_sprite_bit(vic_ii_register_t reg, int sprite) {
    return vic_ii.regs[reg] >> sprite & 1;
}

/// Sets a drawing variable that a write reaches on its own line up to `last_cycle` only.
inline void vic_ii_place_until(int last_cycle, int cycle, int& variable, int value) {
    if (cycle <= last_cycle)
        variable = value;
    else
        raster_place_next_line(vic_ii.raster, variable, value);
}

// ---- vic_ii.cpp ----

/// Shows the colours of a palette file. A failure leaves the present ones.
bool vic_ii_load_palette(const std::string& name);

/// Follows the setting "DoubleSize" with the pixels and the window.
void vic_ii_apply_double_size();

/// Derives the whole drawing state from the registers, with effect from the start of the line.
void vic_ii_decode_registers();

// ---- line_end.cpp ----

void vic_ii_raster_draw_alarm_handler(clk_t offset);

/// Begins a line at the given clock, and sets the draw alarm to its end.
void vic_ii_start_line(clk_t clock);

/// Catches the chip up for a CPU store, and returns the cycle from which the store takes effect.
int vic_ii_catch_up_for_store();

// ---- fetch.cpp ----

/// An offset above 0 says that the CPU has run on past the fetch. The handler then spares the
/// instruction's write cycles, and does the later fetches that are due as well.
void vic_ii_raster_fetch_alarm_handler(clk_t offset);

/// Gives the fetch alarm its next task.
void vic_ii_schedule_fetch(vic_ii_fetch_state_t state, clk_t clock);

/// Takes up the sprite fetches of a restored line, of which the next is due at the given clock.
void vic_ii_resume_sprite_fetch(clk_t clock);

/// Tells whether a line is a bad line at the given vertical scroll.
bool vic_ii_is_bad_line(int line, int y_scroll);

/// Makes the sequencer display the row in its buffers, already on the current line.
void vic_ii_leave_idle_state();

// ---- memory.cpp ----

/// Reads `count` cells of the video matrix and the colour RAM into the buffers from `first` on.
void vic_ii_fetch_matrix(int first, int count);

/// Reads the next line of the sprites from `first` to `last`.
void vic_ii_fetch_sprite_data(int first, int last);

/// Reads the byte that a line in idle state begins with.
void vic_ii_fetch_idle_data();

/// Let the raster follow the memory pointers, and the mode bits, from the given cycle on.
void vic_ii_update_memory_ptrs(int cycle);
void vic_ii_update_video_mode(int cycle);

// ---- irq.cpp ----

void vic_ii_raster_irq_alarm_handler(clk_t offset);

/// Sets an interrupt flag, and pulls the IRQ line at the given clock if that source is enabled.
void vic_ii_raise_irq(uint8_t flag, clk_t clock);

/// Pulls or releases the IRQ line now.
void vic_ii_set_irq_line(bool asserted);

/// Makes the raster compare follow its nine register bits.
void vic_ii_update_raster_irq();

// ---- control.cpp ----

void vic_ii_store_control_1(uint8_t value, int cycle);
void vic_ii_store_control_2(uint8_t value, int cycle);

// ---- sprite_dma.cpp ----

/// Starts, advances and ends each sprite's DMA, and so decides which ones the next line shows.
void vic_ii_check_sprite_dma();

/// Lets the sprites whose Y expansion is now off stop repeating their line.
void vic_ii_end_y_expansion(int cycle);

// ---- sprites.cpp ----

raster_collisions_t vic_ii_draw_sprites(raster_line_t& line, const raster_mask_t& foreground);

/// Returns the raster column that a sprite's X registers ask for.
int vic_ii_sprite_column(int sprite);

/// Moves a sprite to that column while the beam is at `raster_x`.
void vic_ii_sprites_set_x_position(int sprite, int raster_x);

// ---- modes.cpp ----

/// The drawers, indexed by `vic_ii_mode_t`.
std::span<const raster_mode_ops_t> vic_ii_modes();
