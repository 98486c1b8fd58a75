// The VIC-II's interrupt line, the raster compare and the light pen.
#include "video/vicii/chip.h"

#include "machine/maincpu.h"
#include "services/bytes.h"

// Keeps the chip's interrupt flags and the CPU's interrupt line in step, and schedules the raster
// compare. A source's flag is latched whether or not the mask enables it, but only an enabled one
// pulls the line. The raster alarm books itself one frame ahead, while a changed compare line is
// scheduled afresh. The light pen latches its position once, until the flag that guards it is
// cleared at the start of a frame.
void vic_ii_raise_irq(uint8_t flag, clk_t clock) {
    vic_ii.irq_status |= flag;
    if (vic_ii.regs[vic_ii_irq_mask] & flag) {
        vic_ii.irq_status |= VIC_II_IRQ_ASSERTED;
        set_irq(maincpu_int_status, VIC_II_IRQ_SOURCE, true, clock);
    }
}

void vic_ii_set_irq_line(bool asserted) {
    vic_ii.irq_status = u8(asserted ? vic_ii.irq_status | VIC_II_IRQ_ASSERTED
                                    : vic_ii.irq_status & ~VIC_II_IRQ_ASSERTED);
    set_irq(maincpu_int_status, VIC_II_IRQ_SOURCE, asserted, maincpu_clk);
}

void vic_ii_raster_irq_alarm_handler(clk_t /*offset*/) {
    vic_ii_raise_irq(VIC_II_IRQ_RASTER, vic_ii.raster_irq_clk);
    // Counting from the scheduled clock, not the current one, keeps a late alarm from shifting
    // later frames.
    vic_ii.raster_irq_clk += vic_ii_cycles_per_frame;
    alarm_set(vic_ii.raster_irq_alarm, vic_ii.raster_irq_clk);
}

void vic_ii_update_raster_irq() {
    const int line = vic_ii.regs[vic_ii_raster_line] |
                     (vic_ii.regs[vic_ii_control_1] & vic_ii_raster_bit_8) << 1;
    if (line == vic_ii.raster_irq_line && vic_ii.raster_irq_clk != clk_never)
        return;
    vic_ii.raster_irq_line = line;

    if (line >= vic_ii_lines) {
        vic_ii.raster_irq_clk = clk_never;
        alarm_unset(vic_ii.raster_irq_alarm);
        return;
    }
    clk_t frame_clk = maincpu_clk - maincpu_clk % vic_ii_cycles_per_frame;
    // A line already reached, the current one included, has to wait for the next frame.
    if (line <= vic_ii_line_at(maincpu_clk))
        frame_clk += vic_ii_cycles_per_frame;
    vic_ii.raster_irq_clk = frame_clk + vic_ii_compare_clk(line);
    alarm_set(vic_ii.raster_irq_alarm, vic_ii.raster_irq_clk);
}

void vic_ii_trigger_light_pen(clk_t clock) {
    if (vic_ii.light_pen_triggered)
        return;
    vic_ii.light_pen_triggered = true;

    // The X counter starts over at raster column 0. Its lowest bit is not latched, and it has gone
    // on by four pixels when the others are.
    int x = vic_ii_x_at(vic_ii_cycle_at(clock));
    if (x < 0)
        x += vic_ii_x_counter_range;
    // For example, x = 100 is latched as (100 + 4) / 2 = 52.
    vic_ii.light_pen_x = (x + 4) / 2;
    vic_ii.light_pen_y = vic_ii_line_at(clock);
    vic_ii_raise_irq(VIC_II_IRQ_LIGHT_PEN, clock);
}
