/*
 * Answers register accesses to a disk controller, and carries out the DOS's jobs directly on the
 * attached disk image. A store notes the clock, and a command moves the head or starts an
 * interval; a read of the status then works out its bits from those intervals. Sector data
 * bypasses the registers: wd1770_job_trap walks the job queue in drive memory and copies whole
 * buffers. Both paths share the unit's wd1770 state, including the image pointer that attaching
 * sets and detaching clears.
 */
#include "drive/chips/wd1770.h"

#include "drive/surface.h"
#include "drive/unit.h"

#include <algorithm>

namespace {

enum wd1770_register_t { reg_status, reg_track, reg_sector, reg_data };

constexpr uint8_t status_busy = 0x01;
constexpr uint8_t status_data_request = 0x02; ///< After a seek it shows the index hole.
constexpr uint8_t status_spun_up = 0x20;
constexpr uint8_t status_motor_on = 0x80;

/// The upper nybble of a command. The steps have a second form, which updates the track register.
enum command_t {
    command_restore = 0x0,
    command_seek = 0x1,
    command_step_in = 0x4,
    command_step_in_update = 0x5,
    command_step_out = 0x6,
    command_step_out_update = 0x7,
    command_read_address = 0xC,
    command_force_interrupt = 0xD,
};
constexpr uint8_t command_motor = 0x08;
constexpr uint8_t command_update = 0x10;

constexpr int last_track = 79;
constexpr int track_after_reset = 20;

/// Track, side, sector, size code and checksum.
constexpr std::array<uint8_t, 6> id_field = {0, 0, 1, 2, 0xFF, 0xFF};

constexpr clk_t busy_cycles = 100;
constexpr clk_t spin_up_cycles = 51;
constexpr clk_t seek_cycles = 5001;
constexpr clk_t led_cycles = 1000001;

// The job queue of the 1581's DOS.
constexpr int job_slots = 9;
constexpr uint16_t job_codes = 0x0002;
constexpr uint16_t job_headers = 0x000B;
constexpr uint16_t job_buffers = 0x0300;
constexpr uint8_t job_waiting = 0x80;
constexpr uint8_t job_read = 0x80;
constexpr uint8_t job_write = 0x90;
constexpr uint8_t job_done = 0;
constexpr uint8_t job_failed = 2;

log_t wd1770_log = LOG_ERR;

void move_head(drive_t& unit, int track, bool update, uint8_t command) {
    wd1770_t& wd = unit.wd1770;
    wd.current_track = std::clamp(track, 0, last_track);
    if (update)
        wd.reg[reg_track] = u8(wd.current_track);

    uint8_t& status = wd.reg[reg_status];
    if ((command & command_motor) == 0) {
        status &= u8(~(status_motor_on | status_spun_up));
        wd.motor_clk = {};
    } else if ((status & status_motor_on) == 0) {
        // A motor that is already on keeps its first clock, so further steps do not put off the
        // end of its spin-up.
        status |= status_motor_on;
        wd.motor_clk = {unit.clk};
    }
}

void store_command(drive_t& unit, uint8_t command) {
    wd1770_t& wd = unit.wd1770;
    const bool update = (command & command_update) != 0;
    switch (command >> 4) {
    // Restore has a nybble of 0, which leaves `update` false, so it asks for the track register to
    // be set itself.
    case command_restore: move_head(unit, 0, true, command); break;
    case command_seek: wd.seek_clk = {unit.clk}; break;
    case command_step_in:
    case command_step_in_update: move_head(unit, wd.current_track + 1, update, command); break;
    case command_step_out:
    case command_step_out_update: move_head(unit, wd.current_track - 1, update, command); break;
    case command_read_address: wd.id_bytes_left = id_field.size(); break;
    case command_force_interrupt: wd.reg[reg_status] = 0; break;
    // Other commands change nothing here, but wd1770_store has already set command_clk, so the
    // status still shows busy for a while.
    default: break;
    }
}

uint8_t read_status(wd1770_t& wd, clk_t now) {
    uint8_t& status = wd.reg[reg_status];
    // Busy and data request are worked out afresh on each read. The spun-up bit is kept in the
    // register instead, until the motor is turned off, an interrupt is forced or the chip is
    // reset.
    status &= u8(~(status_busy | status_data_request));
    if (wd.id_bytes_left > 0)
        status |= status_busy | status_data_request;
    if (wd.command_clk.lasts(busy_cycles, now))
        status |= status_busy;
    if ((status & status_motor_on) != 0 && wd.motor_clk.ends(spin_up_cycles, now))
        status |= status_spun_up;
    if (wd.seek_clk.ends(seek_cycles, now))
        status |= status_data_request;
    return status;
}

bool read_job(drive_t& unit, int buffer, int track, int sector) {
    sector_t data;
    // The whole sector is read before memory is touched, so a failed read leaves the buffer as it
    // was.
    if (!disk_image_read_sector(*unit.wd1770.image, data, track, sector)) {
        log_error(wd1770_log, "Cannot read T:%d S:%d from disk image.", track, sector);
        return false;
    }
    for (int i = 0; i < sector_size; ++i)
        drive_mem_store(unit, u16(buffer + i), data[i]);
    return true;
}

bool write_job(drive_t& unit, int buffer, int track, int sector) {
    sector_t data;
    for (int i = 0; i < sector_size; ++i)
        data[i] = drive_mem_read(unit, u16(buffer + i));
    if (disk_image_write_sector(*unit.wd1770.image, data, track, sector))
        return true;
    log_error(wd1770_log, "Could not update T:%d S:%d on disk image.", track, sector);
    return false;
}

bool run_job(drive_t& unit, int slot, uint8_t job) {
    // Each slot has a track byte and a sector byte, so those of slot 3 are at $0011 and $0012.
    const int track = drive_mem_read(unit, u16(job_headers + 2 * slot));
    const int sector = drive_mem_read(unit, u16(job_headers + 2 * slot + 1));
    if (unit.wd1770.image == nullptr)
        return false;
    unit.head.current_half_track = 2 * track;
    // Other jobs only place the head and are reported as done, without lighting the LED. With no
    // image they fail like the rest.
    if (job != job_read && job != job_write)
        return true;
    unit.wd1770.led_clk = {unit.clk};
    const int buffer = job_buffers + slot * sector_size;
    return (job == job_read ? read_job : write_job)(unit, buffer, track, sector);
}

} // namespace

void wd1770_init(drive_t& unit) {
    // The units share one log, so only the first call opens it.
    if (wd1770_log == LOG_ERR)
        wd1770_log = log_open("WD1770");
    // The callback moves the stored clocks along when the processor's clock is rebased. It holds a
    // reference to the unit's state, so the unit must stay in place; a reset assigns into the same
    // object and keeps the reference valid.
    clk_guard_add_callback(unit.cpu.clk_guard, [&wd = unit.wd1770](clk_t sub) {
        for (interval_t* interval : {&wd.command_clk, &wd.motor_clk, &wd.seek_clk, &wd.led_clk})
            interval->rebase(sub);
    });
}

void wd1770_reset(drive_t& unit) {
    // The fields not named here go back to their defaults, while the attached image survives the
    // reset.
    unit.wd1770 = {.current_track = track_after_reset, .image = unit.wd1770.image};
}

uint8_t wd1770_read(drive_t& unit, uint16_t address) {
    wd1770_t& wd = unit.wd1770;
    const int reg = address & 3;
    if (reg == reg_status)
        return read_status(wd, unit.clk);
    // Each read uses up one byte. With 6 left the index is 6 - 6 = 0, and with 1 left it is 5;
    // after that the data register itself is read again.
    if (reg == reg_data && wd.id_bytes_left > 0)
        return id_field[id_field.size() - wd.id_bytes_left--];
    return wd.reg[reg];
}

void wd1770_store(drive_t& unit, uint16_t address, uint8_t value) {
    unit.wd1770.command_clk = {unit.clk};
    if (const int reg = address & 3; reg == reg_status)
        store_command(unit, value);
    else
        unit.wd1770.reg[reg] = value;
}

void wd1770_update_led(drive_t& unit) {
    // On other models this leaves led_status alone, since VIA2's port B sets it there.
    if (unit.type == DRIVE_TYPE_1581)
        unit.led_status = unit.wd1770.led_clk.lasts(led_cycles, unit.clk) ? 1 : 0;
}

void wd1770_job_trap(drive_t& unit) {
    for (int slot = 0; slot < job_slots; ++slot) {
        const uint16_t code = u16(job_codes + slot);
        // The result replaces the job code. Both results have bit 7 clear, so a finished slot is
        // not run again: $90 in slot 2, at $0004, becomes 0 or 2.
        if (const uint8_t job = drive_mem_read(unit, code); (job & job_waiting) != 0)
            drive_mem_store(unit, code, run_job(unit, slot, job) ? job_done : job_failed);
    }
}

bool wd1770_attach_image(disk_image_t& image, int unit) {
    drive_t* const target = drive_at_unit(unit);
    if (target == nullptr || image.type != DISK_IMAGE_TYPE_D81)
        return false;
    drive_log_image(wd1770_log, unit, image, "attached");
    // The pointer is kept without ownership, so the image must outlive its attachment.
    target->wd1770.image = &image;
    return true;
}

void wd1770_detach_image(disk_image_t& image, int unit) {
    drive_t* const holder = drive_at_unit(unit);
    // Detaching an image that this unit does not hold must not drop the one it does.
    if (holder == nullptr || holder->wd1770.image != &image)
        return;
    drive_log_image(wd1770_log, unit, image, "detached");
    holder->wd1770.image = nullptr;
}
