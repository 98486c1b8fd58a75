/*
 * Starts, stops and re-types the two emulated drives, and passes the computer's resets, frames and
 * ATN edges on to them. Settings and snapshot code go through `drive_set_type` and
 * `drive_set_true_emulation`, and both end in `drive_enable`, which either runs a unit or hands it
 * to `drive_disable`. Both outcomes are announced to the buses, the kernal traps and the status
 * bar. `drive_init` must come first, since the traps stay untouched until its ROM load has set
 * `init_done`.
 */
#include "drive/drive.h"

#include "drive/chips/wiring.h"
#include "drive/control.h"
#include "drive/iec.h"
#include "drive/ieee_port.h"
#include "drive/status.h"
#include "drive/surface.h"
#include "drive/unit.h"
#include "machine/maincpu.h"
#include "machine/timing.h"
#include "machine/upcalls.h"
#include "media/bus/serial_traps.h"
#include "media/vdrive/bam.h"
#include "services/util.h"

#include <algorithm>
#include <utility>

// The clock guard's callback holds a reference to its unit, so the elements must stay where they
// are.
std::array<drive_t, 2> drive{{{.dnr = 0}, {.dnr = 1}}};
drive_common_t drive_common;

namespace {

constexpr uint32_t sync_factor_for(clk_t cycles_per_second) {
    // The product needs 64 bits, as 1000000 << 16 is about 6.5e10. A computer at exactly 1000000
    // cycles per second gets 65536, which is one microsecond per cycle.
    return u32((uint64_t{1000000} << 16) / cycles_per_second);
}

bool lacks_rom(const drive_t& unit) {
    return unit.type != DRIVE_TYPE_NONE && !unit.rom.present;
}

/// Tells the buses, the kernal traps and the status bar that a unit has been started or stopped.
void announce_change() {
    iec_update_ports();
    if (drive_common.init_done) {
        if (drive_has_serial_bus())
            serial_remove_traps();
        else
            serial_install_traps();
    }
    drive_announce_status();
}

void set_ieee_atn(drive_t& unit, bool asserted) {
    if (unit.type == DRIVE_TYPE_2031)
        via1_set_atn(unit, asserted);
    else if (unit.model().has_riots())
        riot2_set_atn(unit, asserted);
}

// `drive_cpu_signal_at_meeting` takes a plain function pointer, which cannot carry the level, so
// each level has its own function.
void assert_ieee_atn(drive_t& unit) {
    set_ieee_atn(unit, true);
}

void release_ieee_atn(drive_t& unit) {
    set_ieee_atn(unit, false);
}

} // namespace

// ---- For the settings and the snapshot ----

void drive_set_true_emulation(int on) {
    drive_common.true_emulation = on;
    for (drive_t& unit : drive) {
        // The ROM may have been named after the type was chosen.
        if (lacks_rom(unit))
            drive_setup_rom_image(unit);
        // Time spent switched off must not count as backlog once the unit runs.
        drive_cpu_reset_sync(unit);
        drive_enable(unit);
    }
}

void drive_set_type(drive_t& unit, drive_type_t type) {
    // The old model's disk and track are settled while `type` still names that model.
    drive_rotate_disk(unit);
    drive_leave_track(unit);
    const drive_type_t old_type = std::exchange(unit.type, type);
    // Only a 1571's data byte acknowledges what its port shows.
    unit.head.byte_ready_port = unit.head.byte_ready;
    // Without a VIA2 nothing could stop the motor, and byte ready would go on setting V.
    if (!unit.model().has_vias())
        unit.head.motor_on = false;
    if (type != DRIVE_TYPE_NONE) {
        const int home =
            unit.model().has_riots() ? ieee_directory_half_track : directory_half_track;
        // Choosing the same type again leaves the head where it stands.
        drive_set_half_track(unit, type == old_type ? unit.head.current_half_track : home);
        // `run_stretch` multiplies by this: with a sync factor of 65536, 4096 computer cycles
        // become 8192 cycles of a 1581.
        unit.clock_frequency = type == DRIVE_TYPE_1581 ? 2 : 1;
        drive_init_rotation(unit);
        drive_setup_rom_image(unit);
        drive_cpu_init(unit);
    }
    drive_enable(unit);
}

void drive_enable(drive_t& unit) {
    if (drive_common.true_emulation == 0 || unit.type == DRIVE_TYPE_NONE || !unit.rom.present) {
        drive_disable(unit);
        return;
    }
    unit.enable = true;
    if (unit.image != nullptr) {
        drive_leave_track(unit);
        drive_attach_image(*unit.image, unit.number());
    }
    announce_change();
}

void drive_disable(drive_t& unit) {
    // Cleared first, so that `announce_change` below no longer counts this unit as running.
    unit.enable = false;
    iec_drive_release(unit);
    ieee_port_release(unit);
    drive_gcr_data_writeback(unit);
    // The virtual drives must not give away blocks that the DOS has taken, in either mechanism.
    if (drive_common.init_done) {
        // This follows the writeback, so that the BAM is read after the track has been saved.
        for (const drive_t& mechanism : drive)
            vdrive_bam_reread_bam(mechanism.number());
    }
    announce_change();
}

// A running unit is enough, even if the other lacks its ROM. With none running, one missing ROM
// gives the bus back to the traps, but two units of type none do not.
bool drive_has_serial_bus() {
    return drive_common.true_emulation != 0 && drive_common.init_done &&
           (std::ranges::any_of(drive, &drive_t::enable) || std::ranges::none_of(drive, lacks_rom));
}

bool drive_match_bus(int type) {
    return (drive_model(type).bus & iec_available_buses()) != 0;
}

// A setting that is neither constant nor positive leaves the old factor in place.
void drive_apply_sync_factor() {
    const int setting = drive_common.sync_factor;
    for (drive_t& unit : drive) {
        if (setting == sync_factor_pal)
            unit.cpu.sync_factor = sync_factor_for(C64_PAL_CYCLES_PER_SEC);
        else if (setting == sync_factor_ntsc)
            unit.cpu.sync_factor = sync_factor_for(C64_NTSC_CYCLES_PER_SEC);
        else if (setting > 0)
            unit.cpu.sync_factor = setting;
    }
}

// ---- For the board and the front end ----

void drive_init() {
    drive_common.log = log_open("Drive");
    for (drive_t& unit : drive) {
        unit.log = log_open(util_format("Drive %d", unit.number()));
        drive_cpu_early_init(unit);
        // This only leaves a reset pending, so the reset vector is not fetched before the ROMs are
        // loaded.
        drive_cpu_init(unit);
    }
    drive_common.init_done = drive_load_rom_images();
    if (!drive_common.init_done)
        return;
    log_info(drive_common.log, "Finished loading ROM images.");

    for (drive_t& unit : drive) {
        drive_create_surface(unit);
        drive_setup_rom_image(unit);
    }
    // A separate loop, because enabling one unit makes `drive_has_serial_bus` look at the ROMs of
    // both.
    for (drive_t& unit : drive) {
        if (unit.type != DRIVE_TYPE_NONE)
            drive_enable(unit);
    }
}

void drive_reset() {
    for (drive_t& unit : drive)
        drive_cpu_reset(unit);
}

// Units with another idle method catch up every frame in `drive_vsync_hook`. These run only on bus
// accesses, and may lag far behind.
void drive_finish_pending_work() {
    for (drive_t& unit : drive) {
        if (unit.idle_method == idle_skip_cycles)
            drive_cpu_work_off_backlog(unit);
    }
}

// Writes still waiting in the backlog must reach the track before it is saved.
void drive_write_back_tracks() {
    drive_finish_pending_work();
    for (drive_t& unit : drive)
        drive_gcr_data_writeback(unit);
}

void drive_vsync_hook() {
    drive_update_ui_status();
    for (drive_t& unit : drive) {
        if (unit.idle_method != idle_skip_cycles)
            drive_cpu_execute(unit, maincpu_clk);
        wd1770_update_led(unit);
    }
}

void drive_prevent_clk_overflow(clk_t sub) {
    for (drive_t& unit : drive)
        drive_cpu_prevent_clk_overflow(unit, sub);
}

// `dnr` must be 0 or 1, as it picks the log. Type none passes without a bus or ROM.
bool drive_check_type(int type, int dnr) {
    if (!drive_type_is_known(type)) {
        log_error(drive[dnr].log, "Unknown drive type %i.", type);
        return false;
    }
    return type == DRIVE_TYPE_NONE ||
           (drive_match_bus(type) && drive_rom_loaded(drive_model(type)));
}

// ---- For the buses ----

bool drive_is_enabled(int unit) {
    const drive_t* const found = drive_at_unit(unit);
    return found != nullptr && found->enable;
}

void drive_cpu_execute(clk_t target) {
    for (drive_t& unit : drive)
        drive_cpu_execute(unit, target);
}

// The computer has caught the drives up before it moves ATN, and the edge reaches them in the cycle
// of its store.
void drive_signal_atn(bool asserted) {
    for (drive_t& unit : drive) {
        if (unit.enable)
            drive_cpu_signal_at_meeting(unit, asserted ? assert_ieee_atn : release_ieee_atn);
    }
}
