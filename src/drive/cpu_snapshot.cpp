// The snapshot module of a drive's processor, with its RAM.

#include "drive/cpu.h"
#include "drive/unit.h"
#include "services/snapshot.h"
#include "services/util.h"

#include <algorithm>

namespace {

constexpr snapshot_version_t version{0, 0};

/// Not even the idle trap leaps this far, nor does the monitor hold a drive this far behind.
constexpr clk_t longest_overshoot = 0xFFFFF;

std::string module_name(const drive_t& unit) {
    return util_format("DRIVECPU%d", unit.dnr);
}

void transfer_state(snapshot_module_t& m, drive_t& unit) {
    drive_cpu_t& cpu = unit.cpu;
    // How far the drive has run past the computer's clock. A drive that stopped short of it, in
    // front of an instruction that would reach past it, has a negative count in two's complement,
    // which older snapshots never hold.
    clk_t overshoot = unit.clk - cpu.stop_clk;
    snapshot_module_dword(m, unit.clk);
    cpu_regs_snapshot(m, cpu.regs);
    snapshot_module_dword(m, cpu.last_opcode_info);
    snapshot_module_dword(m, cpu.sync_main_clk);
    snapshot_module_dword(m, cpu.sync_fraction);
    snapshot_module_dword(m, overshoot);
    if (m.reading()) {
        cpu.sync_fraction = u16(cpu.sync_fraction);
        const clk_t shortfall = 0 - overshoot;
        cpu.stop_clk = shortfall <= longest_overshoot
                           ? unit.clk + shortfall
                           : unit.clk - std::min({overshoot, longest_overshoot, unit.clk});
    }
}

void transfer_ram(snapshot_module_t& m, drive_t& unit) {
    snapshot_module_byte_array(m, std::span(unit.memory.ram).first(unit.model().ram_size));
}

} // namespace

bool drive_cpu_write_snapshot_module(drive_t& unit, snapshot_t& snapshot) {
    snapshot_module_t m = snapshot_module_create(snapshot, module_name(unit), version);
    transfer_state(m, unit);
    interrupt_write_snapshot(unit.cpu.int_status, m);
    transfer_ram(m, unit);
    return snapshot_module_close(m);
}

bool drive_cpu_read_snapshot_module(drive_t& unit, snapshot_t& snapshot) {
    auto m = snapshot_module_open(snapshot, module_name(unit));
    if (!m)
        return false;
    transfer_state(*m, unit);
    log_info(unit.log, "RESET (For undump).");
    drive_cpu_reset_chips(unit);
    interrupt_read_snapshot(unit.cpu.int_status, *m);
    transfer_ram(*m, unit);
    return snapshot_module_close(*m);
}
