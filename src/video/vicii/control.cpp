// The two control registers. The chip looks at their bits in certain cycles only, so a write in the
// right cycle forces or cancels a bad line, or lets the beam slip past the edge of a border.
#include "video/vicii/chip.h"

#include "machine/maincpu.h"
#include "machine/memory.h"

#include <algorithm>

namespace {

/// A bad line restarts the row counter only up to this cycle. The first cell is fetched after it.
constexpr int row_reset_cycle = 13;

/// After this cycle the sequencer has decided whether the next line is idle.
constexpr int idle_check_cycle = 57;

/// The last cycles in which a write still reaches this line's graphics, left edge and right edge.
constexpr int x_scroll_cycle = 16;
constexpr int left_edge_cycle = 17;
constexpr int right_edge_cycle = 56;

void cancel_bad_line(int cycle) {
    vic_ii.bad_line = false;
    if (cycle == 0)
        return;
    // The sequencer has already seen the bad line, and left the idle state for it.
    vic_ii_leave_idle_state();
    if (cycle > row_reset_cycle && !vic_ii.bad_line_started) {
        vic_ii.raster.char_row = 0;
        vic_ii.bad_line_started = true;
    }
}

/// Fetches what is left of the row. Until the warning time has passed the CPU keeps the bus: those
/// cells read as $FF, and take their colour from the opcode that the CPU is waiting at.
void fetch_late_row(int cycle) {
    const int count = std::min(vic_ii_sprite_check_cycle - cycle, raster_text_width);
    const int without_bus =
        std::min({cycle - vic_ii_matrix_fetch_cycle, vic_ii_bus_warning_cycles, count});

    // A sequencer that was idle begins only now, so its row is shifted and comes out short.
    const int first = vic_ii.idle_state ? 0 : raster_text_width - count;
    vic_ii.vc_inc = vic_ii.idle_state ? count : raster_text_width;
    vic_ii.vc = vic_ii.vcbase;

    for (int cell = first; cell < first + without_bus; ++cell) {
        vic_ii.vbuf[cell] = 0xff;
        vic_ii.cbuf[cell] = mem_ram[maincpu_regs.pc] & vic_ii_color_bits;
    }
    vic_ii_fetch_matrix(first + without_bus, count - without_bus);
    vic_ii.memory_fetch_done = true;
    maincpu_clk = vic_ii_clk_in_line(maincpu_clk, vic_ii_sprite_check_cycle);

    vic_ii.idle_state = false;
    if (vic_ii.vc_inc == raster_text_width)
        vic_ii_leave_idle_state();
}

void force_bad_line(int cycle) {
    if (cycle > idle_check_cycle) {
        vic_ii.force_display_state = true;
        return;
    }
    vic_ii.bad_line = true;
    if (cycle >= vic_ii_matrix_fetch_cycle && cycle <= vic_ii_sprite_check_cycle) {
        if (cycle <= row_reset_cycle)
            vic_ii.raster.char_row = 0;
        vic_ii.bad_line_started = true;
        fetch_late_row(cycle);
    } else {
        if (vic_ii.idle_state)
            vic_ii.vc_inc = 0;
        vic_ii_leave_idle_state();
    }
}

void set_y_scroll(int y_scroll, int line, int cycle) {
    const bool was_bad = vic_ii_is_bad_line(line, vic_ii.raster.y_scroll);
    const bool is_bad = vic_ii_is_bad_line(line, y_scroll);
    if (was_bad && !is_bad)
        cancel_bad_line(cycle);
    else if (is_bad && !was_bad)
        force_bad_line(cycle);
    vic_ii.raster.y_scroll = y_scroll;
}

void set_rows(vic_ii_window_t rows, int line, int cycle) {
    // The raster compares a line with the window when the line is over, but the chip does when it
    // begins. So an edge of the old window on this line has had its effect.
    raster_t& raster = vic_ii.raster;
    if (cycle > 0) {
        if (line == raster.window_bottom)
            raster.vertical_border = true;
        else if (line == raster.window_top && !raster.display_blanked)
            raster.vertical_border = false;
    }
    raster.window_top = rows.start;
    raster.window_bottom = rows.end;
}

void set_columns(bool wide, int cycle) {
    raster_t& raster = vic_ii.raster;
    const vic_ii_window_t columns = wide ? vic_ii_40_columns : vic_ii_38_columns;
    vic_ii_place_until(left_edge_cycle, cycle, raster.window_left, columns.start);
    vic_ii_place_until(right_edge_cycle, cycle, raster.window_right, columns.end);

    // An edge that jumps back over the beam is never met, so the border keeps its state: closed at
    // the left edge, and at the right edge open.
    if (wide && cycle == left_edge_cycle)
        raster.border_this_line = true;
    if (!wide && cycle == right_edge_cycle && !(raster.vertical_border && raster.left_border_open))
        raster.right_border_open = true;
}

} // namespace

void vic_ii_store_control_1(uint8_t value, int cycle) {
    const int line = vic_ii_line_at(maincpu_clk);
    const int changed = value ^ vic_ii.regs[vic_ii_control_1];
    vic_ii.regs[vic_ii_control_1] = value;
    vic_ii_update_raster_irq();

    if (line == vic_ii_first_dma_line && (value & vic_ii_den))
        vic_ii.allow_bad_lines = true;
    set_y_scroll(value & vic_ii_scroll_bits, line, cycle);
    if (changed & vic_ii_rsel)
        set_rows(value & vic_ii_rsel ? vic_ii_25_rows : vic_ii_24_rows, line, cycle);
    vic_ii.raster.display_blanked = !(value & vic_ii_den);
    vic_ii_update_video_mode(cycle);
}

void vic_ii_store_control_2(uint8_t value, int cycle) {
    const int changed = value ^ vic_ii.regs[vic_ii_control_2];
    vic_ii.regs[vic_ii_control_2] = value;

    if (changed & vic_ii_scroll_bits)
        vic_ii_place_until(x_scroll_cycle, cycle, vic_ii.raster.x_scroll,
                           value & vic_ii_scroll_bits);
    if (changed & vic_ii_csel)
        set_columns(value & vic_ii_csel, cycle);
    vic_ii_update_video_mode(cycle);
}
