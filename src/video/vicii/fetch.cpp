// The fetch alarm: the memory accesses for which the VIC-II stops the CPU. It looks for a bad line
// early in a line and for sprites late in it, and sleeps wherever neither can occur.
#include "video/vicii/chip.h"

#include "machine/maincpu.h"
#include "services/bytes.h"

namespace {

using enum vic_ii_fetch_state_t;

constexpr int bad_line_cycles = vic_ii_sprite_check_cycle - vic_ii_matrix_fetch_cycle;
constexpr int cycles_per_sprite = 2;

/// Sprites whose fetches lie so close together that the CPU does not run between them.
struct sprite_group_t {
    int first;
    int last;

    /// Returns how long after the sprite check the CPU stops.
    int offset() const { return cycles_per_sprite * first; }

    int cycles() const {
        return vic_ii_bus_warning_cycles + cycles_per_sprite * (last - first + 1);
    }
};

struct sprite_groups_t {
    int count = 0;
    std::array<sprite_group_t, 3> groups{};
};

/// The groups of each set of sprites. The slot of one unused sprite is shorter than the warning for
/// the next, so it takes two to part a group.
constexpr auto sprite_fetch_table = [] {
    std::array<sprite_groups_t, 256> table{};
    for (size_t mask = 0; mask < table.size(); ++mask) {
        auto& [count, groups] = table[mask];
        for (int sprite = 0; sprite < raster_sprite_count; ++sprite) {
            if (!(mask >> sprite & 1))
                continue;
            if (count > 0 && sprite - groups[count - 1].last <= 2)
                groups[count - 1].last = sprite;
            else
                groups[count++] = {sprite, sprite};
        }
    }
    return table;
}();

/// The write cycles of the instruction that has run past the fetch.
struct write_cycles_t {
    int count = 0;
    /// The number of cycles between the last of them and the CPU's clock.
    int cycles_after = 0;
};

write_cycles_t last_write_cycles() {
    const uint8_t opcode = lo(last_opcode_info);
    // After their pushes BRK still reads both bytes of its vector, and JSR one of its address.
    const int cycles_after = opcode == opcode_brk ? 2 : opcode == opcode_jsr ? 1 : 0;
    return {maincpu_num_write_cycles[opcode], cycles_after};
}

/// The CPU cannot be halted during a write, so a fetch that starts inside an instruction's write
/// cycles steals that many fewer.
void steal_cycles(int cycles, write_cycles_t& writes) {
    const int pending_writes =
        static_cast<int>(maincpu_clk - vic_ii.fetch_clk) - writes.cycles_after;
    if (pending_writes > 0 && pending_writes <= writes.count) {
        cycles -= pending_writes;
        writes = {};
    }
    interrupt_steal_cycles(maincpu_int_status, vic_ii.fetch_clk, cycles);
    maincpu_clk += cycles;
}

void plan_fetch(vic_ii_fetch_state_t state, clk_t clock) {
    vic_ii.fetch_state = state;
    vic_ii.fetch_clk = clock;
}

bool sprites_are_active() {
    return vic_ii.regs[vic_ii_sprite_enable] || vic_ii.raster.sprite_status.visible_mask;
}

int lines_to_next_dma_line(int line) {
    if (line < vic_ii_first_dma_line)
        return vic_ii_first_dma_line - line;
    return line < vic_ii_last_dma_line ? 1 : vic_ii_lines + vic_ii_first_dma_line - line;
}

void check_bad_line(write_cycles_t& writes) {
    const int line = vic_ii.raster.current_line;
    if (!vic_ii.memory_fetch_done) {
        vic_ii.memory_fetch_done = true;
        vic_ii.vc = vic_ii.vcbase;
        if (vic_ii_is_bad_line(line, vic_ii.raster.y_scroll)) {
            vic_ii_fetch_matrix(0, raster_text_width);
            vic_ii.bad_line = vic_ii.bad_line_started = true;
            vic_ii.raster.char_row = 0;
            vic_ii_leave_idle_state();
            steal_cycles(bad_line_cycles, writes);
        }
    }

    if (sprites_are_active())
        plan_fetch(sprite_check, vic_ii_clk_in_line(maincpu_clk, vic_ii_sprite_check_cycle));
    else
        vic_ii.fetch_clk += lines_to_next_dma_line(line) * vic_ii_cycles_per_line;
}

/// Plans the current group of sprites, or the next line's first task when there is none left.
void plan_sprite_group() {
    const sprite_groups_t& row = sprite_fetch_table[vic_ii.sprite_fetch_mask];
    const clk_t next_check_clk = vic_ii.sprite_fetch_clk + vic_ii_cycles_per_line;
    // The late sprites are fetched in the following line, hence one line more at either end.
    const int line = vic_ii.raster.current_line;
    if (vic_ii.sprite_fetch_group < row.count)
        plan_fetch(sprite_fetch,
                   vic_ii.sprite_fetch_clk + row.groups[vic_ii.sprite_fetch_group].offset());
    else if (line >= vic_ii_first_dma_line - 1 && line <= vic_ii_last_dma_line + 1)
        plan_fetch(bad_line_check, next_check_clk - bad_line_cycles);
    else
        plan_fetch(sprite_check, next_check_clk);
}

void check_sprites() {
    raster_sprite_status_t& status = vic_ii.raster.sprite_status;
    status.line_data = status.fetch_data;
    if (sprites_are_active())
        vic_ii_check_sprite_dma();

    vic_ii.sprite_fetch_clk = vic_ii_clk_in_line(maincpu_clk, vic_ii_sprite_check_cycle);
    vic_ii.sprite_fetch_mask = status.next_visible_mask;
    vic_ii.sprite_fetch_group = 0;
    plan_sprite_group();
}

void fetch_sprite_group(write_cycles_t& writes) {
    const sprite_group_t& group =
        sprite_fetch_table[vic_ii.sprite_fetch_mask].groups[vic_ii.sprite_fetch_group++];
    if (raster_is_drawing(vic_ii.raster))
        vic_ii_fetch_sprite_data(group.first, group.last);
    steal_cycles(group.cycles(), writes);
    plan_sprite_group();

    if (maincpu_clk >= vic_ii.draw_clk)
        vic_ii_raster_draw_alarm_handler(0);
}

} // namespace

void vic_ii_raster_fetch_alarm_handler(clk_t offset) {
    const bool late = offset > 0;
    write_cycles_t writes = late ? last_write_cycles() : write_cycles_t{};
    for (;;) {
        const vic_ii_fetch_state_t state = vic_ii.fetch_state;
        switch (state) {
        case bad_line_check: check_bad_line(writes); break;
        case sprite_check: check_sprites(); break;
        case sprite_fetch: fetch_sprite_group(writes); break;
        }
        if (!late || vic_ii.fetch_clk > maincpu_clk)
            break;
        // A raster interrupt that fell into these stolen cycles comes before the next ones.
        if (state == sprite_fetch && maincpu_clk >= vic_ii.raster_irq_clk)
            vic_ii_raster_irq_alarm_handler(0);
    }
    alarm_set(vic_ii.raster_fetch_alarm, vic_ii.fetch_clk);
}

void vic_ii_schedule_fetch(vic_ii_fetch_state_t state, clk_t clock) {
    plan_fetch(state, clock);
    alarm_set(vic_ii.raster_fetch_alarm, clock);
}

void vic_ii_resume_sprite_fetch(clk_t clock) {
    const int offset =
        (vic_ii_cycle_at(clock) + vic_ii_cycles_per_line - vic_ii_sprite_check_cycle) %
        vic_ii_cycles_per_line;
    vic_ii.sprite_fetch_clk = clock - offset;
    vic_ii.sprite_fetch_mask = vic_ii.raster.sprite_status.next_visible_mask;

    const sprite_groups_t& row = sprite_fetch_table[vic_ii.sprite_fetch_mask];
    for (int group = 0; group < row.count; ++group) {
        if (row.groups[group].offset() == offset) {
            vic_ii.sprite_fetch_group = group;
            vic_ii_schedule_fetch(sprite_fetch, clock);
            return;
        }
    }
    vic_ii_schedule_fetch(sprite_check, vic_ii_next_sprite_check_clk(maincpu_clk));
}

bool vic_ii_is_bad_line(int line, int y_scroll) {
    return vic_ii.allow_bad_lines && vic_ii_is_dma_line(line) &&
           (line & vic_ii_scroll_bits) == y_scroll;
}

void vic_ii_leave_idle_state() {
    vic_ii.idle_state = vic_ii.raster.idle_state = false;
    vic_ii.idle_data_location = vic_ii_idle_location_t::none;
}
