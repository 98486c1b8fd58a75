// The snapshot module of a RIOT.

#include "drive/chips/chip_snapshot.h"
#include "drive/chips/riot.h"
#include "drive/unit.h"

#include <algorithm>

namespace {

constexpr snapshot_version_t version{0, 0};

constexpr uint8_t packed_flags = 0xC0;
constexpr uint8_t packed_irq_line = 0x01;

/// The fields that the chip does not keep as the module does.
struct packed_t {
    uint8_t interrupts = 0;
    riot_timer_t timer;        ///< With its count at the time of the snapshot.
    uint16_t prescaler_at = 0; ///< The cycles since that count began.
};

void transfer(snapshot_module_t& m, riot_state_t& riot, packed_t& packed) {
    snapshot_module_byte_array(m, riot.regs);
    snapshot_module_byte(m, riot.edge_ctrl);
    snapshot_module_byte(m, packed.interrupts);
    snapshot_module_byte(m, packed.timer.count);
    snapshot_module_word(m, packed.timer.divider);
    snapshot_module_word(m, packed.prescaler_at);
    snapshot_module_byte(m, packed.timer.irq_enable);
}

} // namespace

bool riot_write_snapshot_module(riot_state_t& riot, snapshot_t& snapshot) {
    const clk_t clk = riot.unit->clk;
    riot.timer.catch_up(clk);
    packed_t packed{
        .interrupts = u8(riot.irq_flags | (riot.irq_line ? packed_irq_line : 0)),
        .timer = riot.timer,
        .prescaler_at = u16((clk - riot.timer.start_clk) % riot.timer.divider),
    };
    packed.timer.count = riot.timer.value(clk);
    snapshot_module_t m = snapshot_module_create(snapshot, riot.name, version);
    transfer(m, riot, packed);
    return snapshot_module_close(m);
}

bool riot_read_snapshot_module(riot_state_t& riot, snapshot_t& snapshot) {
    auto m = chip_module_open(snapshot, riot.name, version, riot.log);
    if (!m)
        return false;
    packed_t packed;
    transfer(*m, riot, packed);
    if (!snapshot_module_close(*m) || std::ranges::count(riot_dividers, packed.timer.divider) == 0)
        return false;

    riot_put_port_a(riot);
    riot_put_port_b(riot);
    riot.irq_flags = packed.interrupts & packed_flags;
    // The processor's module has restored the clock at which its line fell, which the line's
    // being raised again must not move to now.
    cpu_int_status_t& status = riot.unit->cpu.int_status;
    const clk_t irq_clk = status.irq_clk;
    riot_set_irq_line(riot, (packed.interrupts & packed_irq_line) != 0);
    status.irq_clk = irq_clk;
    riot.timer = packed.timer;
    riot.timer.start_clk = riot.unit->clk - packed.prescaler_at;
    riot_arm_timer(riot);
    return true;
}
