// The VIC-II's life cycle: power-up, its window, reset.
#include "video/vicii/chip.h"

#include "machine/maincpu.h"
#include "machine/memory.h"
#include "services/bytes.h"
#include "services/run_mode.h"
#include "video/vicii/colors.h"

#include <utility>

// Holds the one chip state that all the VIC-II code shares, and brings it up, resets it and
// adjusts it to the host's settings. vic_ii_init prepares the alarms and the raster and then calls
// vic_ii_reset, which needs both: it decodes the registers into drawing state and sets the alarms
// for the first frame. The decoding stands apart from the reset so that a restored snapshot can
// use it too. From then on the alarms drive the chip, and a callback moves its clocks back
// whenever the CPU's clock is.
vic_ii_t vic_ii;

namespace {

/// The window begins with this many raster lines, which leave a like border above and below.
constexpr int window_lines = 271;

void vic_ii_resize_handler(int width, int height) {
    raster_resize_viewport(vic_ii.raster, width, height);
    raster_force_repaint(vic_ii.raster);
}

int pixel_size_setting() {
    return vic_ii.settings.double_size ? 2 : 1;
}

void vic_ii_init_raster() {
    raster_t& raster = vic_ii.raster;
    // This must be set before the palette is loaded, because vic_ii_load_palette reads no file
    // when there is no video.
    raster.has_video = !console_mode && !psid_mode;
    raster.modes = vic_ii_modes();
    raster.idle_mode = VIC_II_MODE_IDLE;
    raster.sprite_status.draw = vic_ii_draw_sprites;
    raster_set_cache_enabled(raster, vic_ii.settings.video_cache != 0);
    raster_set_double_scan(raster, vic_ii.settings.double_scan != 0);

    const int size = pixel_size_setting();
    raster_set_pixel_size(raster, size);
    raster_resize_viewport(raster, raster_screen_width * size, window_lines * size);

    // On failure the raster has been given no palette yet, so a computed one takes its place.
    if (!vic_ii_load_palette(vic_ii.settings.palette_file)) {
        log_error(vic_ii.log, "Cannot load palette.");
        raster_set_palette(raster, vic_ii_compute_palette({}));
    }
    // In psid_mode the window is still shown, although has_video is off.
    if (!console_mode)
        raster_show(raster, "YARL: C64 emulator", vic_ii_resize_handler);
}

/// The amount is a whole number of frames, so the beam stays where it is.
void vic_ii_prevent_clk_overflow(clk_t sub) {
    vic_ii.draw_clk -= sub;
    vic_ii.fetch_clk -= sub;
    vic_ii.sprite_fetch_clk -= sub;
    // clk_never stands for a compare that does not come. Subtracting from it would make it look
    // like a real clock.
    if (vic_ii.raster_irq_clk != clk_never)
        vic_ii.raster_irq_clk -= sub;
}

void decode_sprite_registers() {
    raster_sprite_status_t& status = vic_ii.raster.sprite_status;
    status.mc_color_1 = vic_ii.regs[vic_ii_sprite_mc_color_1];
    status.mc_color_2 = vic_ii.regs[vic_ii_sprite_mc_color_2];
    for (int i = 0; i < raster_sprite_count; ++i) {
        // A coordinate that the X counter never reaches becomes raster_screen_width here, and
        // vic_ii_draw_sprites skips such a sprite.
        status.sprites[i] = {
            .x = vic_ii_sprite_column(i),
            .x_expanded = vic_ii_sprite_bit(vic_ii_sprite_x_expand, i),
            .multicolor = vic_ii_sprite_bit(vic_ii_sprite_multicolor, i),
            .behind_graphics = vic_ii_sprite_bit(vic_ii_sprite_priority, i),
            .color = vic_ii.regs[vic_ii_sprite_color + i],
        };
    }
}

// With both registers at 0, as at power-up, the display is blanked, both scrolls are 0 and the
// window has 24 rows and 38 columns. A control_1 of 0x1b gives a scroll of 3, 25 rows and a
// visible display.
void decode_control_registers() {
    raster_t& raster = vic_ii.raster;
    const uint8_t control_1 = vic_ii.regs[vic_ii_control_1];
    const uint8_t control_2 = vic_ii.regs[vic_ii_control_2];
    raster.y_scroll = control_1 & vic_ii_scroll_bits;
    raster.x_scroll = control_2 & vic_ii_scroll_bits;
    raster.display_blanked = !(control_1 & vic_ii_den);

    const vic_ii_window_t rows = control_1 & vic_ii_rsel ? vic_ii_25_rows : vic_ii_24_rows;
    const vic_ii_window_t columns = control_2 & vic_ii_csel ? vic_ii_40_columns : vic_ii_38_columns;
    raster.window_top = rows.start;
    raster.window_bottom = rows.end;
    raster.window_left = columns.start;
    raster.window_right = columns.end;
}

} // namespace

// Sets the drawing state directly from the registers instead of placing changes along the line, so
// it suits a reset or a restored snapshot, not a store in mid-line.
void vic_ii_decode_registers() {
    // Whatever is still waiting belongs to older values, and must not come after these.
    raster_apply_changes(vic_ii.raster);
    vic_ii.placed = {};

    decode_control_registers();
    decode_sprite_registers();
    vic_ii.raster.border_color = vic_ii.regs[vic_ii_border_color];
    for (size_t i = 0; i < vic_ii.ext_background_color.size(); ++i)
        vic_ii.ext_background_color[i] = vic_ii.regs[vic_ii_background_color_1 + i];
    vic_ii_update_memory_ptrs(0);
    vic_ii_update_video_mode(0);
}

canvas_t* vic_ii_init() {
    vic_ii.log = log_open("VIC-II");
    // Each handler has a call of its own, which the host predicts, rather than going through the
    // one jump that every alarm holding a bare function shares.
    alarm_init(vic_ii.raster_fetch_alarm, maincpu_alarm_context, "VicIIRasterFetch",
               [](clk_t offset) { vic_ii_raster_fetch_alarm_handler(offset); });
    alarm_init(vic_ii.raster_draw_alarm, maincpu_alarm_context, "VicIIRasterDraw",
               [](clk_t offset) { vic_ii_raster_draw_alarm_handler(offset); });
    alarm_init(vic_ii.raster_irq_alarm, maincpu_alarm_context, "VicIIRasterIrq",
               [](clk_t offset) { vic_ii_raster_irq_alarm_handler(offset); });
    vic_ii_init_raster();

    // The chip powers up with every register and counter at 0.
    vic_ii.ram_base = mem_ram.data();
    vic_ii_reset();
    vic_ii.initialized = true;

    clk_guard_add_callback(maincpu_clk_guard, vic_ii_prevent_clk_overflow);
    // This base makes each amount taken from the clock a whole number of frames, on which
    // vic_ii_prevent_clk_overflow relies. A base that is already set is kept, and only the log
    // tells of it.
    if (maincpu_clk_guard.clk_base == 0)
        clk_guard_set_clk_base(maincpu_clk_guard, vic_ii_cycles_per_frame);
    else
        log_error(vic_ii.log, "Trying to override clk base!?  Code is broken.");
    return vic_ii.raster.canvas;
}

void vic_ii_reset() {
    vic_ii.regs[vic_ii_irq_mask] = 0;
    vic_ii.regs[vic_ii_raster_line] = 0;
    // The ninth bit of the compare line lies in this register. It is cleared along with the low
    // byte, so that the registers agree with the raster_irq_line of 0 set below; the other control
    // bits stay.
    vic_ii.regs[vic_ii_control_1] &= u8(~vic_ii_raster_bit_8);
    vic_ii.force_display_state = false;
    vic_ii.light_pen_triggered = false;
    vic_ii.light_pen_x = vic_ii.light_pen_y = 0;
    raster_reset(vic_ii.raster);
    vic_ii_decode_registers();

    // The CPU's clock has just been set back into the first line of the first frame.
    vic_ii_start_line(0);
    vic_ii_schedule_fetch(vic_ii_fetch_state_t::bad_line_check, vic_ii_matrix_fetch_cycle);
    vic_ii.raster_irq_line = 0;
    vic_ii.raster_irq_clk = vic_ii_compare_clk(0);
    alarm_set(vic_ii.raster_irq_alarm, vic_ii.raster_irq_clk);
}

void vic_ii_free() {
    vic_ii.raster.has_video = false;
    vic_ii.raster.frame_buffer = {};
}

// Without video the name is ignored and the call succeeds with the palette as created. When a file
// fails to load, the raster keeps the palette it had.
bool vic_ii_load_palette(const std::string& name) {
    palette_t palette = palette_create(vic_ii_color_names);
    if (vic_ii.raster.has_video && !palette_load(name, palette)) {
        log_info(vic_ii.log, "Cannot load palette file `%s'.", name.c_str());
        return false;
    }
    raster_set_palette(vic_ii.raster, std::move(palette));
    return true;
}

void vic_ii_apply_double_size() {
    raster_t& raster = vic_ii.raster;
    const int old_size = raster.pixel_size;
    const int size = pixel_size_setting();
    if (size == old_size)
        return;
    raster_set_pixel_size(raster, size);
    // Scaling the present viewport keeps a size that the user has chosen. The multiplication must
    // come first: from size 2 to 1, a height of 542 gives 542 * 1 / 2 = 271, while 1 / 2 alone
    // would be 0.
    raster_resize_viewport(raster, raster.viewport.width * size / old_size,
                           raster.viewport.height * size / old_size);
}

void vic_ii_enable_extended_keyboard_rows(bool enable) {
    vic_ii.extended_keyboard_rows = enable;
}

void vic_ii_set_canvas_refresh(bool enable) {
    vic_ii.raster.refresh_enabled = enable;
}

// The reference is to the live buffer, which vic_ii_free empties.
const frame_buffer_t& vic_ii_frame_buffer() {
    return vic_ii.raster.frame_buffer;
}
