// The draw alarm, which ends every raster line, and the catching up of the chip with the CPU.
#include "video/vicii/chip.h"

#include "machine/maincpu.h"
#include "video/upcalls.h"

namespace {

constexpr int last_char_row = 7;

/// The sequencer falls idle after the last pixel row of a character row, and stays so until a bad
/// line brings it the next.
void advance_sequencer() {
    raster_t& raster = vic_ii.raster;
    if (!vic_ii.idle_state)
        vic_ii.vc = (vic_ii.vc + vic_ii.vc_inc) & (vic_ii_matrix_size - 1);
    vic_ii.vc_inc = raster_text_width;

    if (raster.char_row == last_char_row) {
        vic_ii.idle_state = true;
        vic_ii.vcbase = vic_ii.vc;
    }
    if (!vic_ii.idle_state || vic_ii.bad_line) {
        raster.char_row = (raster.char_row + 1) & last_char_row;
        vic_ii.idle_state = false;
    }
    if (vic_ii.force_display_state)
        vic_ii.idle_state = vic_ii.force_display_state = false;
    raster.idle_state = vic_ii.idle_state;
    vic_ii.bad_line = false;
}

/// Only the first collision after the register was read interrupts.
void latch_collisions(uint8_t& latch, uint8_t sprites, int enabled, uint8_t irq_flag) {
    if (!sprites)
        return;
    if (enabled && !latch)
        vic_ii_raise_irq(irq_flag, maincpu_clk);
    latch |= sprites;
}

void start_frame() {
    vic_ii.vcbase = vic_ii.vc = 0;
    vic_ii.light_pen_triggered = false;
    raster_set_skip_frame(vic_ii.raster, vsync_frame_end());
}

bool is_fetch_due(clk_t fetch_lag) {
    return maincpu_clk - fetch_lag >= vic_ii.fetch_clk;
}

bool is_draw_due() {
    return maincpu_clk >= vic_ii.draw_clk;
}

/// Runs the line ends up to the CPU's clock, and the fetches up to `fetch_lag` cycles before it.
void run_due_alarms(clk_t fetch_lag) {
    for (;;) {
        const bool fetch_due = is_fetch_due(fetch_lag);
        if (fetch_due)
            vic_ii_raster_fetch_alarm_handler(0);
        if (is_draw_due())
            vic_ii_raster_draw_alarm_handler(0);
        else if (!fetch_due)
            return;
    }
}

} // namespace

void vic_ii_start_line(clk_t clock) {
    vic_ii.bad_line_started = false;
    vic_ii.memory_fetch_done = false;
    vic_ii_fetch_idle_data();
    vic_ii.draw_clk = clock + vic_ii_cycles_per_line;
    alarm_set(vic_ii.raster_draw_alarm, vic_ii.draw_clk);
}

void vic_ii_raster_draw_alarm_handler(clk_t /*offset*/) {
    raster_t& raster = vic_ii.raster;
    const int line = raster.current_line;
    const raster_collisions_t collisions = raster_emulate_line(raster);
    latch_collisions(vic_ii.sprite_sprite_collisions, collisions.sprite_sprite,
                     vic_ii.settings.check_ss_collisions, VIC_II_IRQ_SPRITE_SPRITE);
    latch_collisions(vic_ii.sprite_background_collisions, collisions.sprite_background,
                     vic_ii.settings.check_sb_collisions, VIC_II_IRQ_SPRITE_BACKGROUND);

    if (line >= raster_first_drawn_line && line <= raster_last_drawn_line)
        advance_sequencer();
    if (raster.current_line == vic_ii_first_dma_line)
        vic_ii.allow_bad_lines = !raster.display_blanked;
    vic_ii_start_line(vic_ii.draw_clk);

    // This comes last, with the chip in order: the front end may store into the chip's bank.
    if (raster.current_line == 0)
        start_frame();
}

void vic_ii_catch_up(int cycles) {
    // A write has its cycle even if the chip asks for the bus in it; a read has to wait.
    const clk_t fetch_lag = cycles > 0 ? 1 : 0;
    maincpu_clk -= cycles;
    // Most reads and stores find nothing due, and are spared the call.
    if (is_fetch_due(fetch_lag) || is_draw_due())
        run_due_alarms(fetch_lag);
    maincpu_clk += cycles;
}

int vic_ii_catch_up_for_store() {
    vic_ii_catch_up(maincpu_rmw_flag + 1);
    if (maincpu_clk >= vic_ii.draw_clk)
        vic_ii_raster_draw_alarm_handler(0);
    return vic_ii_cycle_at(maincpu_clk);
}
