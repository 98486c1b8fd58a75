// The snapshot module "MAINCPU".

#include "machine/maincpu.h"
#include "machine/timing.h"

namespace {

constexpr char module_name[] = "MAINCPU";
constexpr snapshot_version_t module_version{1, 0};

/// The guard looks at the clock once a frame, so a running machine never gets beyond this. Alarms
/// set from a later clock could wrap round.
constexpr clk_t latest_clk = clk_guard_limit + 2 * C64_PAL_CYCLES_PER_RFSH;

/// The fields before the interrupt lines. The registers are read in place; the clock and the lines
/// wait until the clock is known to be good.
void transfer(snapshot_module_t& m, clk_t& clk) {
    snapshot_module_dword(m, clk);
    cpu_regs_snapshot(m, maincpu_regs);
    snapshot_module_dword(m, last_opcode_info);
}

} // namespace

bool maincpu_write_snapshot_module(snapshot_t& snapshot) {
    snapshot_module_t m = snapshot_module_create(snapshot, module_name, module_version);
    transfer(m, maincpu_clk);
    interrupt_write_snapshot(maincpu_int_status, m);
    return snapshot_module_close(m);
}

bool maincpu_read_snapshot_module(snapshot_t& snapshot) {
    auto m = snapshot_module_open(snapshot, module_name);
    if (!m)
        return false;
    maincpu_rmw_flag = -1;

    clk_t clk = 0;
    transfer(*m, clk);
    if (m->failed || clk > latest_clk)
        return false;
    maincpu_clk = clk;
    return interrupt_read_snapshot(maincpu_int_status, *m) && snapshot_module_close(*m);
}
