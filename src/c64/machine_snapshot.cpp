// The snapshot of the whole machine: every chip's module, in a fixed order.

#include "c64/cia1.h"
#include "c64/cia2.h"
#include "c64/machine.h"
#include "drive/drive.h"
#include "machine/keyboard.h"
#include "machine/maincpu.h"
#include "machine/memory.h"
#include "media/tape/datasette.h"
#include "media/upcalls.h"
#include "services/snapshot.h"
#include "sound/sid/sid.h"
#include "video/vicii/vic_ii.h"

namespace {

constexpr char machine_name[] = "C64";
constexpr snapshot_version_t own_version = {1, 0};

/// The CPU's module holds the clocks at which its lines fell, so whatever is about to pull one must
/// have done so before that module is written.
void settle_interrupts() {
    drive_cpu_execute(maincpu_clk);
    cia_catch_up_timers(cia1);
    cia_catch_up_timers(cia2);
}

bool write_modules(snapshot_t& snapshot, bool save_roms, bool save_disks) {
    return maincpu_write_snapshot_module(snapshot) &&
           mem_write_snapshot_module(snapshot, save_roms) &&
           cia_write_snapshot_module(cia1, snapshot) && cia_write_snapshot_module(cia2, snapshot) &&
           sid_write_snapshot_module(snapshot) &&
           drive_write_snapshot_module(snapshot, save_disks, save_roms) &&
           vic_ii_write_snapshot_module(snapshot);
}

/// The devices that have no module follow the new clock at once, before the processor port can
/// start the tape's motor in the new time.
bool read_cpu_and_clock(snapshot_t& snapshot) {
    const clk_t old_clk = maincpu_clk;
    const bool restored = maincpu_read_snapshot_module(snapshot);
    keyboard_clk_changed();
    datasette_clk_changed(old_clk);
    return restored;
}

bool read_modules(snapshot_t& snapshot) {
    drive_finish_pending_work();
    vic_ii_unset_raster_alarms();
    return read_cpu_and_clock(snapshot) && mem_read_snapshot_module(snapshot) &&
           cia_read_snapshot_module(cia1, snapshot) && cia2_read_snapshot_module(snapshot) &&
           sid_read_snapshot_module(snapshot) && drive_read_snapshot_module(snapshot) &&
           vic_ii_read_snapshot_module(snapshot);
}

bool check_version(snapshot_version_t version) {
    if (version == own_version)
        return true;
    log_error(c64_log, "Snapshot version (%d.%d) not valid: expecting %d.%d.", version.major,
              version.minor, own_version.major, own_version.minor);
    return false;
}

} // namespace

bool machine_write_snapshot(const std::string& name, bool save_roms, bool save_disks) {
    snapshot_t snapshot = snapshot_create(name, own_version, machine_name);
    settle_interrupts();
    return write_modules(snapshot, save_roms, save_disks) && snapshot_close(snapshot);
}

bool machine_read_snapshot(const std::string& name) {
    auto snapshot = snapshot_open(name, machine_name);
    if (!snapshot)
        return false;

    const bool restored = check_version(snapshot->version) && read_modules(*snapshot);
    maincpu_rmw_flag = 0;
    // A machine that is partly restored is of no use.
    if (!restored)
        interrupt_trigger_reset(maincpu_int_status);
    return restored;
}
