/*
 * Plays the disk controller as a state machine driven by one alarm per unit. `fdc_reset` sets the
 * first step, and each alarm run takes a step and sets the alarm for the next: three steps of
 * handshake through a byte of the shared RAM, then polls that repeat until a reset. A poll senses
 * disk changes and hands the job slots to `fdc_execute_job`. Snapshots keep the state and the
 * cycles left, so that reading one resumes the schedule.
 */
#include "drive/chips/fdc.h"

#include "drive/chips/chip_snapshot.h"
#include "drive/chips/fdc_job.h"
#include "drive/surface.h"
#include "drive/unit.h"
#include "services/util.h"

#include <utility>

namespace {

// The shared RAM.
constexpr int ram_handshake = 0x00;
constexpr int ram_disk_changed = 0xA6; ///< One for each drive.

// The controller's three words at start-up. The DOS answers the first two by clearing them.
constexpr uint8_t handshake_greeting = 2;
constexpr uint8_t handshake_acknowledge = 1;
constexpr uint8_t handshake_ready = 3;

/// What the DOS expects to find when the controller has started, and after each poll.
struct preset_t {
    int offset;
    uint8_t value;
};
constexpr std::array<preset_t, 4> start_presets{{{0x01, 14}, {0x02, 45}, {0xEA, 1}, {0xEE, 5}}};
constexpr std::array<preset_t, 2> poll_presets{{{0xA1, 0}, {0xA2, 0}}};

constexpr clk_t start_cycles = 20;
constexpr clk_t handshake_cycles = 2000;
constexpr clk_t first_poll_cycles = 10000;
constexpr clk_t poll_cycles = 30000;

constexpr snapshot_version_t version{0, 0};

log_t fdc_log = LOG_ERR;

void put_presets(std::span<const preset_t> presets, fdc_ram_t ram) {
    for (const preset_t& preset : presets)
        ram[preset.offset] = preset.value;
}

// A write-protect level that differs from the one at the last poll counts as a disk change.
// `std::exchange` stores the new level in the same step, so one change raises the flag once. For
// drive 1 the flag is at 0xA6 + 1 = 0xA7, in the RAM of the unit that polls.
void sense_disk_change(drive_t& mechanism, fdc_ram_t ram) {
    const bool writable = (drive_read_sync_wps(mechanism) & sense_writable) != 0;
    if (std::exchange(mechanism.fdc.last_writable, writable) != writable)
        ram[ram_disk_changed + mechanism.dnr] = 1;
}

void poll(drive_t& unit, fdc_ram_t ram) {
    sense_disk_change(unit, ram);
    if (unit.dnr == 0 && unit.model().is_dual())
        sense_disk_change(drive[1], ram);
    // Slot 14 goes first and slot 0 last, so of two waiting jobs that write the same sector, the
    // one in the lower slot has the last word.
    for (int slot = fdc_job_slots - 1; slot >= 0; --slot)
        fdc_execute_job(unit, ram, slot);
    put_presets(poll_presets, ram);
}

/// Takes one step, and returns the cycles until the next.
clk_t fdc_state_machine(drive_t& unit) {
    const fdc_ram_t ram =
        std::span(unit.memory.ram).subspan<fdc_shared_ram_start, fdc_shared_ram_size>();
    fdc_state_t& state = unit.fdc.state;
    uint8_t& handshake = ram[ram_handshake];
    if (state == fdc_state_t::polling) {
        poll(unit, ram);
        return poll_cycles;
    }
    if (state == fdc_state_t::starting) {
        unit.head.current_half_track = ieee_directory_half_track;
        handshake = handshake_greeting;
        state = fdc_state_t::greeted;
    } else if (state == fdc_state_t::greeted && handshake == 0) {
        handshake = handshake_acknowledge;
        state = fdc_state_t::acknowledged;
    } else if (state == fdc_state_t::acknowledged && handshake == 0) {
        put_presets(start_presets, ram);
        // Formatting reads this back: 1 gives 77 tracks, 2 gives 154.
        ram[fdc_ram_sides] = unit.type == DRIVE_TYPE_8050 ? 1 : 2;
        handshake = handshake_ready;
        state = fdc_state_t::polling;
        return first_poll_cycles;
    }
    // Also reached when the DOS has not cleared the byte yet: nothing has changed then, and the
    // same test runs again 2000 cycles later, without a limit on the tries.
    return handshake_cycles;
}

/// An idle controller has no alarm.
void enter_state(drive_t& unit, fdc_state_t state, clk_t delay) {
    unit.fdc.state = state;
    if (state == fdc_state_t::idle)
        alarm_unset(unit.fdc.alarm);
    else
        alarm_set(unit.fdc.alarm, unit.clk + delay);
}

std::string module_name(const drive_t& unit) {
    return util_format("FDC%d", unit.dnr);
}

// Serves both directions, so the order of the calls is the module's layout. A reader passes a
// local `state`, which it checks before the controller enters it.
void transfer(snapshot_module_t& m, fdc_t& fdc, fdc_state_t& state, clk_t& delay) {
    uint8_t drives_recorded = 1;
    snapshot_module_byte(m, state);
    snapshot_module_dword(m, delay);
    snapshot_module_byte(m, drives_recorded);
    snapshot_module_byte(m, fdc.last_track);
    snapshot_module_byte(m, fdc.last_sector);
}

} // namespace

void fdc_init(drive_t& unit) {
    if (fdc_log == LOG_ERR)
        fdc_log = log_open("fdc");
    // Each step is timed from when the last was due, so a late one does not shift the schedule.
    alarm_init(unit.fdc.alarm, unit.cpu.alarm_context, util_format("fdc%d", unit.dnr),
               [&unit](clk_t offset) {
                   alarm_set(unit.fdc.alarm, unit.clk - offset + fdc_state_machine(unit));
               });
}

void fdc_reset(drive_t& unit) {
    // The image, the last track and sector and the last write-protect level outlive a reset.
    enter_state(unit, unit.model().has_riots() ? fdc_state_t::starting : fdc_state_t::idle,
                start_cycles);
}

bool fdc_write_snapshot_module(drive_t& unit, snapshot_t& snapshot) {
    fdc_t& fdc = unit.fdc;
    if (fdc.state == fdc_state_t::idle)
        return true;
    // Saved relative to the unit's clock, because `enter_state` counts it from there again: an
    // alarm at 5300 with the clock at 5000 gives 300.
    clk_t delay = alarm_clk(fdc.alarm) - unit.clk;
    snapshot_module_t m = snapshot_module_create(snapshot, module_name(unit), version);
    transfer(m, fdc, fdc.state, delay);
    return snapshot_module_close(m);
}

bool fdc_read_snapshot_module(drive_t& unit, snapshot_t& snapshot) {
    auto m = chip_module_open(snapshot, module_name(unit), version, fdc_log);
    if (!m)
        return false;
    fdc_state_t state{};
    clk_t delay = 0;
    transfer(*m, unit.fdc, state, delay);
    // No module holds an idle controller, whose unit could not be saved again.
    if (!snapshot_module_close(*m) || state == fdc_state_t::idle || state > fdc_state_t::polling)
        return false;
    enter_state(unit, state, delay);
    return true;
}

// Keeps a pointer, not a copy, so the image must stay in place until it is detached. The image's
// type is tested but not the drive's, and a refusal leaves the former image attached.
bool fdc_attach_image(disk_image_t& image, int unit) {
    drive_t* const target = drive_at_unit(unit);
    if (target == nullptr ||
        (image.type != DISK_IMAGE_TYPE_D80 && image.type != DISK_IMAGE_TYPE_D82))
        return false;
    drive_log_image(fdc_log, unit, image, "attached");
    target->fdc.image = &image;
    return true;
}

// An image that the unit does not hold is ignored, so a late call cannot remove its successor.
void fdc_detach_image(disk_image_t& image, int unit) {
    drive_t* const holder = drive_at_unit(unit);
    if (holder == nullptr || holder->fdc.image != &image)
        return;
    drive_log_image(fdc_log, unit, image, "detached");
    holder->fdc.image = nullptr;
}
