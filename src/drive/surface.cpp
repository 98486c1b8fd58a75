#include "drive/surface.h"

#include "drive/unit.h"
#include "drive/upcalls.h"
#include "services/bytes.h"
#include "services/run_mode.h"
#include "services/upcalls.h"
#include "services/util.h"

#include <algorithm>

namespace {

constexpr int header_track = 18;
constexpr int header_disk_id = 0xA2;

bool is_gcr_disk(disk_image_type_t type) {
    return type == DISK_IMAGE_TYPE_D64 || type == DISK_IMAGE_TYPE_Q7N ||
           type == DISK_IMAGE_TYPE_G64 || type == DISK_IMAGE_TYPE_D71;
}

/// Tells whether a disk of this type goes into the unit's mechanism.
bool drive_check_image_format(const drive_t& unit, disk_image_type_t type) {
    switch (type) {
    case DISK_IMAGE_TYPE_Q7N:
    case DISK_IMAGE_TYPE_G64:
    case DISK_IMAGE_TYPE_D64: return unit.model().has_vias();
    case DISK_IMAGE_TYPE_D71: return unit.type == DRIVE_TYPE_1571;
    case DISK_IMAGE_TYPE_D81: return unit.type == DRIVE_TYPE_1581;
    case DISK_IMAGE_TYPE_D80:
    case DISK_IMAGE_TYPE_D82: return unit.model().has_riots();
    }
    return false;
}

/// Gives each track the speed zone in which the DOS formats it, and the length that follows.
void lay_out_tracks(gcr_t& gcr, bool two_sides) {
    for (int track = 1; track <= (two_sides ? gcr_max_tracks : max_1541_tracks); ++track) {
        const bool second_side = two_sides && track > standard_1541_tracks;
        const int zone = gcr_speed_zone(second_side ? track - standard_1541_tracks : track);
        gcr.track_size[track - 1] = gcr_zone_track_size[zone];
        gcr.speed_zone[track - 1].fill(u8(zone));
    }
}

void encode_track(drive_t& unit, int track) {
    gcr_track_t& gcr = unit.gcr->data[track - 1];
    gcr.fill(0xFF);
    for (int sector = 0; sector < disk_image_sector_per_track(unit.image->type, track); ++sector) {
        sector_t data;
        if (!disk_image_read_sector(*unit.image, data, track, sector)) {
            log_error(unit.log, "Cannot read T:%d S:%d from disk image.", track, sector);
            continue;
        }
        gcr_convert_sector_to_gcr(gcr_make_block(data),
                                  std::span(gcr).subspan(sector * gcr_sector_size), track, sector,
                                  unit.disk.disk_id1, unit.disk.disk_id2);
    }
}

bool drive_gcr_encode_image(drive_t& unit) {
    sector_t header;
    if (!disk_image_read_sector(*unit.image, header, header_track, 0))
        return false;
    unit.disk.disk_id1 = header[header_disk_id];
    unit.disk.disk_id2 = header[header_disk_id + 1];

    lay_out_tracks(*unit.gcr, unit.type == DRIVE_TYPE_1571 || unit.type == DRIVE_TYPE_2031);
    for (int track = 1; track <= unit.image->tracks; ++track)
        encode_track(unit, track);
    return true;
}

bool may_extend(drive_t& unit) {
    bool& ask = unit.disk.ask_extend_disk_image;
    if (unit.extend_image_policy == extend_ask)
        return ask = ask && ui_extend_image_dialog();
    ask = true;
    return unit.extend_image_policy == extend_on_access;
}

/// Says, the first time after a disk went in, that what the drive wrote on a track stays on the
/// surface only, because no image of this kind holds more than `most_tracks`. A 1571 writes its
/// upper side on tracks 36 to 70 of the surface.
void report_lost_track(drive_t& unit, int most_tracks, int track) {
    if (unit.disk.told_of_lost_track)
        return;
    unit.disk.told_of_lost_track = true;
    const char* const type = disk_image_type_name(unit.image->type);
    const std::string text =
        unit.type == DRIVE_TYPE_1571 && track > standard_1541_tracks
            ? util_format("Unit %d: A %s disk image holds one side of the disk only: what the "
                          "drive writes on the other side is not saved.  A D71 disk image holds "
                          "both sides.",
                          unit.number(), type)
            : util_format(
                  "Unit %d: This %s disk image holds no more than %d tracks: what the drive "
                  "writes on track %d is not saved.",
                  unit.number(), type, most_tracks, track);
    log_error(drive_common.log, "%s", text.c_str());
    if (!console_mode)
        ui_error("%s", text.c_str());
}

/// Tells whether a sector image has room for a track, after extending it if the policy allows that.
bool make_room(drive_t& unit, int track) {
    disk_image_t& image = *unit.image;
    const int most_tracks = image.type == DISK_IMAGE_TYPE_D71 ? image.tracks : extended_1541_tracks;
    if (track > most_tracks) {
        report_lost_track(unit, most_tracks, track);
        return false;
    }
    if (track <= image.tracks)
        return true;
    if (image.read_only || !may_extend(unit))
        return false;
    if (disk_image_extend(image))
        return true;
    log_error(unit.log, "Could not update T:%d S:%d.", track, 0);
    return false;
}

/// Decodes a sector of the track under the head into the image. It returns what it could not do,
/// or null.
const char* save_sector(drive_t& unit, int track, int sector) {
    const std::span<const uint8_t> gcr = unit.head.gcr_track;
    const auto header = gcr_find_sector_header(track, sector, gcr);
    if (!header)
        return "find header of";
    const auto position = gcr_find_sector_data(*header, gcr);
    if (!position)
        return "find data sync of";
    const gcr_block_t block = gcr_convert_gcr_to_sector(*position, gcr);
    if (block.front() != gcr_data_mark)
        return "find data block id of";
    sector_t data;
    std::copy_n(block.begin() + 1, data.size(), data.begin());
    return disk_image_write_sector(*unit.image, data, track, sector) ? nullptr : "update";
}

/// Without a disk the head sees no flux change at all, so the DOS finds no sync and gives up.
void remove_disk(drive_t& unit) {
    drive_unbind_image(unit);
    for (gcr_track_t& track : unit.gcr->data)
        track.fill(0);
    unit.disk.gcr_image_loaded = false;
}

} // namespace

void drive_create_surface(drive_t& unit) {
    unit.gcr = std::make_unique<gcr_t>();
    lay_out_tracks(*unit.gcr, false);
    drive_set_half_track(unit, directory_half_track);
}

void drive_gcr_data_writeback(drive_t& unit) {
    if (unit.image == nullptr || !unit.head.gcr_dirty_track)
        return;
    disk_image_t& image = *unit.image;
    const int track = unit.head.current_half_track / 2;

    if (image.type == DISK_IMAGE_TYPE_G64) {
        unit.head.gcr_dirty_track = false;
        if (track <= image.tracks)
            disk_image_write_gcr_track(image, track);
        else
            report_lost_track(unit, image.tracks, track);
        return;
    }

    if (!make_room(unit, track))
        return;
    // A 1571 lays the first tracks of its upper side, of 21 sectors, where a D64 extended to 40
    // tracks keeps a 1541's 17.
    if (unit.type == DRIVE_TYPE_1571 && image.type != DISK_IMAGE_TYPE_D71 &&
        track > standard_1541_tracks)
        report_lost_track(unit, image.tracks, track);
    unit.head.gcr_dirty_track = false;
    for (int sector = 0; sector < disk_image_sector_per_track(image.type, track); ++sector) {
        if (const char* failed = save_sector(unit, track, sector))
            log_error(unit.log, "Could not %s T:%d S:%d.", failed, track, sector);
    }
}

void drive_leave_track(drive_t& unit) {
    drive_gcr_data_writeback(unit);
    unit.head.gcr_dirty_track = false;
}

void drive_unbind_image(drive_t& unit) {
    if (unit.image != nullptr)
        unit.image->gcr = nullptr;
    unit.image = nullptr;
}

void drive_log_image(log_t log, int unit, const disk_image_t& image, const char* event) {
    log_info(log, "Unit %d: %s disk image %s: %s", unit, disk_image_type_name(image.type), event,
             image.name.c_str());
}

bool drive_attach_image(disk_image_t& image, int unit) {
    drive_t* const found = drive_at_unit(unit);
    if (found == nullptr || !found->gcr || !drive_check_image_format(*found, image.type))
        return false;
    drive_t& target = *found;

    // The disks of the other controllers slide past the light barrier too.
    drive_disk_t& disk = target.disk;
    disk.read_only = image.read_only;
    disk.wps_change_pending = true;
    disk.attach_clk = {target.clk};
    if (disk.detach_clk.pending())
        disk.attach_detach_clk = {target.clk};
    disk.ask_extend_disk_image = true;
    disk.told_of_lost_track = false;
    if (!is_gcr_disk(image.type))
        return false;

    drive_log_image(drive_common.log, unit, image, "attached");
    target.image = &image;
    image.gcr = target.gcr.get();
    target.head.gcr_dirty_track = false;
    disk.gcr_image_loaded = image.type == DISK_IMAGE_TYPE_G64 ? disk_image_read_gcr_image(image)
                                                              : drive_gcr_encode_image(target);
    // A surface that is only partly there could hold a track of endless sync, on which the DOS
    // would wait for ever.
    if (!disk.gcr_image_loaded)
        remove_disk(target);
    drive_set_half_track(target, target.head.current_half_track);
    return disk.gcr_image_loaded;
}

void drive_detach_image(disk_image_t& image, int unit) {
    drive_t* const holder = drive_at_unit(unit);
    if (holder == nullptr || holder->image != &image)
        return;
    drive_log_image(drive_common.log, unit, image, "detached");
    drive_leave_track(*holder);
    remove_disk(*holder);
    holder->disk.detach_clk = {holder->clk};
    holder->disk.read_only = false;
}
