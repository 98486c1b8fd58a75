// The snapshot module "VIC-II": the registers and counters. The drawing state and the alarms are
// derived from them again.
#include "video/vicii/chip.h"

#include "machine/maincpu.h"
#include "machine/memory.h"
#include "services/bytes.h"
#include "services/snapshot.h"

#include <cstdlib>

namespace {

constexpr const char* module_name = "VIC-II";
constexpr snapshot_version_t module_version = {1, 0};

/// The CPU takes as long to enter an interrupt as to run a BRK.
constexpr clk_t interrupt_entry_cycles = 7;

/// No instruction takes fewer cycles.
constexpr clk_t shortest_instruction_cycles = 2;

/// The fields that are checked before the chip may have them.
struct placement_t {
    uint32_t ram_offset;
    int cycle;
    int line;
    int vbank;
    /// How far ahead of the CPU's clock the fetch alarm stands, and its task.
    int32_t fetch_distance;
    vic_ii_fetch_state_t fetch_state;
};

placement_t current_placement() {
    return {
        .ram_offset = u32(vic_ii.ram_base - mem_ram.data()),
        .cycle = vic_ii_cycle_at(maincpu_clk),
        .line = vic_ii_line_at(maincpu_clk),
        .vbank = vic_ii.vbank,
        .fetch_distance = static_cast<int32_t>(vic_ii.fetch_clk - maincpu_clk),
        .fetch_state = vic_ii.fetch_state,
    };
}

void transfer(snapshot_module_t& m, placement_t& placement) {
    raster_sprite_status_t& sprites = vic_ii.raster.sprite_status;
    snapshot_module_byte(m, vic_ii.allow_bad_lines);
    snapshot_module_byte(m, vic_ii.bad_line);
    snapshot_module_byte(m, vic_ii.raster.vertical_border);
    snapshot_module_byte_array(m, vic_ii.cbuf);
    snapshot_module_byte_array(m, vic_ii.color_ram);
    snapshot_module_byte(m, vic_ii.idle_state);
    snapshot_module_byte(m, vic_ii.light_pen_triggered);
    snapshot_module_byte(m, vic_ii.light_pen_x);
    snapshot_module_byte(m, vic_ii.light_pen_y);
    snapshot_module_byte_array(m, vic_ii.vbuf);
    snapshot_module_byte(m, sprites.next_visible_mask);
    snapshot_module_dword(m, placement.ram_offset);
    snapshot_module_byte(m, placement.cycle);
    snapshot_module_word(m, placement.line);
    snapshot_module_byte_array(m, vic_ii.regs);
    snapshot_module_byte(m, vic_ii.sprite_background_collisions);
    snapshot_module_byte(m, sprites.visible_mask);
    snapshot_module_byte(m, vic_ii.sprite_sprite_collisions);
    snapshot_module_word(m, placement.vbank);
    snapshot_module_word(m, vic_ii.vc);
    snapshot_module_byte(m, vic_ii.vc_inc);
    snapshot_module_word(m, vic_ii.vcbase);
    snapshot_module_byte(m, vic_ii.irq_status);
    for (vic_ii_sprite_dma_t& sprite : vic_ii.sprite_dma) {
        snapshot_module_byte(m, sprite.data_counter);
        snapshot_module_byte(m, sprite.data_increment);
        snapshot_module_byte(m, sprite.y_expand_flop);
    }
    snapshot_module_dword(m, placement.fetch_distance);
    snapshot_module_byte(m, placement.fetch_state);
}

/// Cuts what was read to the bits that the chip has.
void mask_to_hardware_width() {
    for (uint8_t& color : vic_ii.cbuf)
        color &= vic_ii_color_bits;
    for (uint8_t& color : vic_ii.color_ram)
        color &= vic_ii_color_bits;
    for (int reg = vic_ii_border_color; vic_ii_is_color_register(reg); ++reg)
        vic_ii.regs[reg] &= vic_ii_color_bits;
    vic_ii.regs[vic_ii_irq_mask] &= vic_ii_irq_sources;
    for (vic_ii_sprite_dma_t& sprite : vic_ii.sprite_dma)
        sprite.data_counter %= vic_ii_sprite_block_size;
    vic_ii.vc %= vic_ii_matrix_size;
    vic_ii.vcbase %= vic_ii_matrix_size;
}

bool matches_beam(const placement_t& placement) {
    if (placement.cycle != vic_ii_cycle_at(maincpu_clk)) {
        log_error(vic_ii.log, "Not matching raster cycle (%d) in snapshot; should be %d.",
                  placement.cycle, vic_ii_cycle_at(maincpu_clk));
        return false;
    }
    if (placement.line != vic_ii_line_at(maincpu_clk)) {
        log_error(vic_ii.log, "VIC-II: Not matching raster line (%d) in snapshot; should be %d.",
                  placement.line, vic_ii_line_at(maincpu_clk));
        return false;
    }
    return true;
}

bool is_possible(const placement_t& placement) {
    const int64_t distance = placement.fetch_distance;
    return placement.ram_offset == 0 && placement.vbank % vic_ii_bank_size == 0 &&
           placement.fetch_state <= vic_ii_fetch_state_t::sprite_fetch &&
           std::abs(distance) <= vic_ii_cycles_per_frame && maincpu_clk + distance >= 0;
}

void restore_raster(int line) {
    raster_t& raster = vic_ii.raster;
    vic_ii_decode_registers();
    raster.current_line = line;
    raster.border_this_line = raster.left_border_open = raster.right_border_open = false;
    raster.idle_state = vic_ii.idle_state;
    // The row counter is not stored. This is its value unless the program bends the bad lines.
    raster.char_row = (vic_ii.idle_state ? -1 : line - raster.y_scroll) & vic_ii_scroll_bits;
    vic_ii.force_display_state = false;
    raster_force_repaint(raster);
}

/// How many cycles back from the clock an alarm can still have been waiting, because none has run
/// since. The CPU runs the due alarms at each instruction's boundary before it serves a trap or
/// the monitor, but a trap served right after an interrupt's entry comes before the alarms of the
/// entry's seven cycles; and a machine stopped from outside at a boundary has not yet run that
/// boundary's alarms. Within this reach the CPU cannot have cleared the raster flag nor moved the
/// compare since: an entry or a BRK writes to no chip, and an instruction without a write cycle
/// takes two cycles at least. A store may have moved the compare itself.
clk_t waiting_reach() {
    const uint8_t opcode = lo(last_opcode_info);
    if (opcode == opcode_brk)
        return interrupt_entry_cycles;
    return maincpu_num_write_cycles[opcode] == 0 ? shortest_instruction_cycles : 0;
}

/// The clock of the first raster compare that the saved machine still had to make. The compare of
/// this frame is to come when its cycle lies after the clock; the one of line 0 comes in cycle 1,
/// after a snapshot taken where the frame ends. When its cycle has come, it has been made, unless
/// no alarm has run since then and the raster flag does not show it. A flag that is set makes
/// the compare's second go change nothing.
clk_t pending_compare_clk(int line) {
    const clk_t frame_clk = maincpu_clk - maincpu_clk % vic_ii_cycles_per_frame;
    const clk_t compare_clk = frame_clk + vic_ii_compare_clk(line);
    const bool still_waits =
        maincpu_clk - compare_clk < waiting_reach() && !(vic_ii.irq_status & VIC_II_IRQ_RASTER);
    return compare_clk > maincpu_clk || still_waits ? compare_clk
                                                    : compare_clk + vic_ii_cycles_per_frame;
}

void restart_raster_irq() {
    vic_ii.raster_irq_line = vic_ii.regs[vic_ii_raster_line] |
                             (vic_ii.regs[vic_ii_control_1] & vic_ii_raster_bit_8) << 1;
    if (vic_ii.raster_irq_line >= vic_ii_lines)
        return;
    vic_ii.raster_irq_clk = pending_compare_clk(vic_ii.raster_irq_line);
    alarm_set(vic_ii.raster_irq_alarm, vic_ii.raster_irq_clk);
}

void restart_alarms(const placement_t& placement) {
    restart_raster_irq();
    vic_ii_start_line(vic_ii_clk_in_line(maincpu_clk, 0));

    const clk_t fetch_clk = maincpu_clk + placement.fetch_distance;
    if (placement.fetch_state == vic_ii_fetch_state_t::sprite_fetch)
        vic_ii_resume_sprite_fetch(fetch_clk);
    else
        vic_ii_schedule_fetch(placement.fetch_state, fetch_clk);
}

} // namespace

void vic_ii_unset_raster_alarms() {
    vic_ii.fetch_clk = vic_ii.draw_clk = vic_ii.raster_irq_clk = clk_never;
    alarm_unset(vic_ii.raster_fetch_alarm);
    alarm_unset(vic_ii.raster_draw_alarm);
    alarm_unset(vic_ii.raster_irq_alarm);
}

bool vic_ii_write_snapshot_module(snapshot_t& snapshot) {
    snapshot_module_t m = snapshot_module_create(snapshot, module_name, module_version);
    placement_t placement = current_placement();
    transfer(m, placement);
    return snapshot_module_close(m);
}

bool vic_ii_read_snapshot_module(snapshot_t& snapshot) {
    auto m = snapshot_module_open(snapshot, module_name);
    if (!m || !snapshot_module_fits(*m, module_version, snapshot_rule_t::no_part_newer, vic_ii.log))
        return false;
    placement_t placement{};
    transfer(*m, placement);
    // Also after a failure, for the reset that follows it keeps most of the chip's state.
    mask_to_hardware_width();
    if (!snapshot_module_close(*m) || !matches_beam(placement) || !is_possible(placement))
        return false;

    vic_ii.ram_base = mem_ram.data();
    vic_ii.vbank = placement.vbank;
    restore_raster(placement.line);
    restart_alarms(placement);
    // The CPU's module has restored the clock at which the line fell.
    if (vic_ii.irq_status & VIC_II_IRQ_ASSERTED)
        interrupt_set_irq_noclk(maincpu_int_status, VIC_II_IRQ_SOURCE, true);
    return true;
}
