/*
 * Carries out the job in one slot. A code with bit 7 set is a waiting job; `run_job` picks the
 * mechanism, gathers the slot's header and buffer into a `job_t`, and `run_command` chooses the
 * work. The result overwrites the job code, and since no result has bit 7 set, that also frees the
 * slot. Header and buffer are views of the shared RAM, so the DOS sees there what a command
 * changes.
 */
#include "drive/chips/fdc_job.h"

#include "drive/unit.h"
#include "media/vdrive/bam.h"

#include <algorithm>

namespace {

// The shared RAM.
constexpr int ram_job_codes = 0x03;
// Eight bytes a slot: the header of slot 14 is at 0x21 + 14 * 8 = 0x91 and ends just below the
// zone table at 0x99.
constexpr int ram_job_headers = 0x21;
constexpr int ram_zone_sectors = 0x99;
constexpr int ram_zone_bounds = 0xB0; ///< Four for each side.
constexpr int ram_job_buffers = 0x100;

constexpr int header_size = 8;
constexpr int header_track = 2;
constexpr int header_sector = 3;

constexpr uint8_t code_waiting = 0x80;
constexpr uint8_t code_drive = 0x01;

enum command_t {
    command_read = 0x80,
    command_write = 0x90,
    command_verify = 0xA0,
    command_seek = 0xB0,
    command_bump = 0xC0,
    command_jump = 0xD0,
    command_execute = 0xE0,
    command_read_header = 0xF0,
};

enum result_t : uint8_t {
    result_unknown_command = 0,
    result_ok = 1,
    result_no_disk = 3,
    result_format_failed = 5,
    result_verify_error = 7,
    result_write_protected = 8,
    result_id_mismatch = 11,
    result_not_ready = 15,
};

constexpr int zones = 4;
constexpr int tracks_per_side = 77;

/// To format a disk the DOS copies this much of the start of its ROM into the first buffers.
constexpr size_t format_code_size = 0x300;

struct job_t {
    drive_t& unit;
    fdc_ram_t ram;
    drive_t& mechanism; ///< The record that holds the image.
    std::span<uint8_t> header;
    std::span<uint8_t> buffer;
    /// Where the job leaves the head.
    int track;
    int sector;
};

disk_id_t disk_id(const job_t& job) {
    // If no ID can be had from the disk, a default one takes its place, both in comparisons and in
    // what a seek returns.
    return vdrive_bam_get_disk_id(job.mechanism.number()).value_or(disk_id_t{});
}

bool id_matches(const job_t& job) {
    return disk_id(job) == disk_id_t{job.header[0], job.header[1]};
}

bool read_sector(const job_t& job, sector_t& data) {
    if (disk_image_read_sector(*job.mechanism.fdc.image, data, job.track, job.sector))
        return true;
    log_error(job.mechanism.log, "Cannot read T:%d S:%d from disk image.", job.track, job.sector);
    return false;
}

bool write_sector(const job_t& job, const sector_t& data) {
    if (disk_image_write_sector(*job.mechanism.fdc.image, data, job.track, job.sector))
        return true;
    log_error(job.mechanism.log, "Could not update T:%d S:%d on disk image.", job.track,
              job.sector);
    return false;
}

result_t read(const job_t& job) {
    sector_t data;
    if (!read_sector(job, data))
        return result_not_ready;
    std::ranges::copy(data, job.buffer.begin());
    return result_ok;
}

result_t write(const job_t& job) {
    if (job.mechanism.fdc.image->read_only)
        return result_write_protected;
    sector_t data;
    std::ranges::copy(job.buffer, data.begin());
    return write_sector(job, data) ? result_ok : result_not_ready;
}

result_t verify(const job_t& job) {
    sector_t data;
    if (!read_sector(job, data))
        return result_not_ready;
    return std::ranges::equal(data, job.buffer) ? result_ok : result_verify_error;
}

// Hands the DOS the ID that the header of a read or write must carry. The track is the one
// recorded before this job, since `run_job` records this job's own track afterwards.
result_t seek(const job_t& job) {
    std::ranges::copy(disk_id(job), job.header.begin());
    job.header[header_track] = u8(job.mechanism.fdc.last_track);
    job.header[header_sector] = 1;
    return result_ok;
}

/// Looks a track up in the DOS's zone tables.
std::optional<int> sectors_on_track(fdc_ram_t ram, int track) {
    const int bounds = ram_zone_bounds + (track > tracks_per_side ? zones : 0);
    for (int zone = zones - 1; zone >= 0; --zone) {
        if (track < ram[bounds + zone])
            return ram[ram_zone_sectors + zone];
    }
    return std::nullopt;
}

bool clear_track(job_t& job, int sectors) {
    // The job's own sector is the counter, because `write_sector` takes the position from the job.
    for (job.sector = 0; job.sector < sectors; ++job.sector) {
        if (!write_sector(job, sector_t{}))
            return false;
    }
    return true;
}

/// The controller cannot run 6502 code, but it knows the one program that the DOS sends it.
result_t format(job_t& job) {
    if (!std::ranges::equal(job.ram.subspan(ram_job_buffers, format_code_size),
                            job.unit.rom.image(job.unit.model()).first(format_code_size)))
        return result_not_ready;
    if (job.mechanism.fdc.image->read_only)
        return result_write_protected;

    const int tracks = job.ram[fdc_ram_sides] > 1 ? 2 * tracks_per_side : tracks_per_side;
    int sectors = 0;
    bool written = true;
    for (job.track = 1; job.track <= tracks && written; ++job.track) {
        // A track outside the tables takes the count of the track before it. If track 1 has none,
        // the count is 0 and nothing is written to it.
        sectors = sectors_on_track(job.ram, job.track).value_or(sectors);
        written = clear_track(job, sectors);
    }
    // Done after the clearing, and also when a write has failed.
    vdrive_bam_set_disk_id(job.mechanism.number(), {job.header[0], job.header[1]});
    return written ? result_ok : result_format_failed;
}

// Jobs on existing sectors need the disk's ID in their header. Seek is exempt because it supplies
// the ID, and a format because it sets a new one.
result_t run_command(job_t& job, int command) {
    switch (command) {
    case command_read: return id_matches(job) ? read(job) : result_id_mismatch;
    case command_write: return id_matches(job) ? write(job) : result_id_mismatch;
    case command_verify: return id_matches(job) ? verify(job) : result_id_mismatch;
    case command_seek: return seek(job);
    case command_bump: return result_ok;
    case command_jump: return result_not_ready;
    case command_execute: return format(job);
    case command_read_header: return id_matches(job) ? result_ok : result_id_mismatch;
    default: return result_unknown_command;
    }
}

result_t run_job(drive_t& unit, fdc_ram_t ram, int slot, uint8_t code) {
    const int drive_bit = code & code_drive;
    // Both drives of a dual unit take their jobs from that unit's RAM, but the image and the head
    // belong to the record in `drive`.
    drive_t& mechanism = unit.model().is_dual() ? drive[drive_bit] : unit;
    if ((drive_bit != 0 && !unit.model().is_dual()) || mechanism.fdc.image == nullptr)
        return result_no_disk;

    const std::span<uint8_t> header =
        ram.subspan(ram_job_headers + slot * header_size, header_size);
    job_t job{
        .unit = unit,
        .ram = ram,
        .mechanism = mechanism,
        .header = header,
        .buffer = ram.subspan(ram_job_buffers + slot * sector_size, sector_size),
        .track = header[header_track],
        .sector = header[header_sector],
    };
    // Code 0x91 is command 0x90 on drive 1. Bits 1 to 3 are kept, so 0x92 is an unknown command.
    const result_t result = run_command(job, code & ~code_drive);
    // Recorded whether or not the command succeeded, but not when there was no disk. Track 39 is
    // half track 78.
    mechanism.head.current_half_track = 2 * job.track;
    mechanism.fdc.last_track = job.track;
    mechanism.fdc.last_sector = job.sector;
    return result;
}

} // namespace

void fdc_execute_job(drive_t& unit, fdc_ram_t ram, int slot) {
    uint8_t& code = ram[ram_job_codes + slot];
    if ((code & code_waiting) != 0)
        code = run_job(unit, ram, slot, code);
}
