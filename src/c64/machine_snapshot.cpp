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

#include <algorithm>
#include <optional>
#include <string_view>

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

/// The devices that have no module follow the new clock at once, before the processor port can
/// start the tape's motor in the new time.
bool read_cpu_and_clock(snapshot_t& snapshot) {
    const clk_t old_clk = maincpu_clk;
    const bool restored = maincpu_read_snapshot_module(snapshot);
    keyboard_clk_changed();
    datasette_clk_changed(old_clk);
    return restored;
}

/// One owner's modules: named after the first of them, and written and read in this order.
struct machine_module_t {
    const char* name;
    bool (*write)(snapshot_t& snapshot, snapshot_extras_t extras);
    bool (*read)(snapshot_t& snapshot);
};

constexpr machine_module_t machine_modules[] = {
    {"MAINCPU", [](snapshot_t& s, snapshot_extras_t) { return maincpu_write_snapshot_module(s); },
     read_cpu_and_clock},
    // With "C64ROM" and "REU1764".
    {"C64MEM", mem_write_snapshot_module, mem_read_snapshot_module},
    {"CIA1", [](snapshot_t& s, snapshot_extras_t) { return cia_write_snapshot_module(cia1, s); },
     [](snapshot_t& s) { return cia_read_snapshot_module(cia1, s); }},
    {"CIA2", [](snapshot_t& s, snapshot_extras_t) { return cia_write_snapshot_module(cia2, s); },
     cia2_read_snapshot_module},
    {"SID", [](snapshot_t& s, snapshot_extras_t) { return sid_write_snapshot_module(s); },
     sid_read_snapshot_module},
    // With the virtual drives' modules, and those of each unit's board, disk and ROM.
    {"DRIVE", drive_write_snapshot_module, drive_read_snapshot_module},
    {"VIC-II", [](snapshot_t& s, snapshot_extras_t) { return vic_ii_write_snapshot_module(s); },
     vic_ii_read_snapshot_module},
};

/// The drives can put the disks of the snapshot into their units, which cannot be undone; so they
/// are read after all else that may still be refused.
constexpr std::string_view read_last = "DRIVE";

bool write_modules(snapshot_t& snapshot, snapshot_extras_t extras) {
    return std::ranges::all_of(machine_modules, [&](const machine_module_t& module) {
        return module.write(snapshot, extras);
    });
}

bool read_modules(snapshot_t& snapshot) {
    drive_finish_pending_work();
    vic_ii_unset_raster_alarms();
    const auto read = [&](bool last) {
        return std::ranges::all_of(machine_modules, [&](const machine_module_t& module) {
            return (module.name == read_last) != last || module.read(snapshot);
        });
    };
    return read(false) && read(true);
}

bool check_version(snapshot_version_t version) {
    if (snapshot_version_fits(version, own_version, snapshot_rule_t::same_version))
        return true;
    log_error(c64_log, "Snapshot version (%d.%d) not valid: expecting %d.%d.", version.major,
              version.minor, own_version.major, own_version.minor);
    return false;
}

std::optional<snapshot_t> write_snapshot(const std::string& name, snapshot_extras_t extras) {
    snapshot_t snapshot = snapshot_create(name, own_version, machine_name);
    settle_interrupts();
    if (!write_modules(snapshot, extras))
        return std::nullopt;
    return snapshot;
}

} // namespace

bool machine_write_snapshot(const std::string& name, snapshot_extras_t extras) {
    const auto snapshot = write_snapshot(name, extras);
    return snapshot && snapshot_close(*snapshot);
}

bool machine_read_snapshot(const std::string& name) {
    auto snapshot = snapshot_open(name, machine_name);
    if (!snapshot || !check_version(snapshot->version) || !snapshot_is_whole(*snapshot))
        return false;

    // A module can still be refused when others have been read. The machine then goes on from a
    // snapshot of itself, which holds its ROMs and leaves the disks where they are.
    auto own = write_snapshot({}, {.roms = true});
    drive_keep_units();
    const bool restored = read_modules(*snapshot);
    if (!restored) {
        if (own)
            own->writing = false;
        // A machine that is partly restored is of no use.
        if (!own || !read_modules(*own))
            interrupt_trigger_reset(maincpu_int_status);
    }
    drive_put_back_units(!restored);
    maincpu_rmw_flag = 0;
    return restored;
}
