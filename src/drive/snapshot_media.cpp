/*
 * Stores and restores the bulky parts of a unit: the sectors of its image, its GCR surface and its
 * ROM, each in a module of its own. A missing module counts as nothing stored, not as a failure. A
 * disk comes back in two steps: drive_read_disk_snapshot_modules only takes it from the snapshot,
 * and drive_put_snapshot_disk later puts it into the unit. An image goes in through a temporary
 * file, and a surface then replaces the unit's own.
 */
#include "drive/snapshot_media.h"

#include "drive/surface.h"
#include "drive/unit.h"
#include "host/platform.h"
#include "media/attach.h"
#include "services/file.h"
#include "services/util.h"
#include "services/zfile.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr unsigned owner_only = 0600;

std::string module_name(const char* kind, const drive_t& unit) {
    return util_format("%s%i", kind, unit.dnr);
}

// Serves writing and reading alike, so the order here is the order in the module. Each track goes
// in whole, however little of it is used, and the sizes come last. Failures are left to the
// caller's snapshot_module_close.
void transfer(snapshot_module_t& m, gcr_t& gcr) {
    for (gcr_track_t& track : gcr.data)
        snapshot_module_byte_array(m, track);
    for (gcr_track_t& track : gcr.speed_zone)
        snapshot_module_byte_array(m, track);
    for (uint32_t& size : gcr.track_size)
        snapshot_module_dword(m, size);
}

/// Returns the size of an image file of a type that an "IMAGE" module can hold.
std::optional<size_t> image_file_size(int type) {
    switch (type) {
    // These are the sectors of a whole disk: 80 tracks of 40 make a D81's 3200, and a D82 has
    // twice a D80's 2083, one lot for each side.
    case DISK_IMAGE_TYPE_D81: return 3200 * sector_size;
    case DISK_IMAGE_TYPE_D80: return 2083 * sector_size;
    case DISK_IMAGE_TYPE_D82: return 4166 * sector_size;
    default: return std::nullopt;
    }
}

/// Takes away the right to write the file from its owner, who alone had it.
bool protect(const std::string& name) {
    std::error_code failed;
    std::filesystem::permissions(name, std::filesystem::perms::owner_read, failed);
    return !failed;
}

/// Puts an image into a temporary file, and that into the unit. A disk that was write protected is
/// a file that cannot be written.
bool attach_temporary_image(const drive_t& unit, std::span<const uint8_t> contents,
                            bool read_only) {
    std::error_code no_folder;
    const std::string prefix = std::filesystem::temp_directory_path(no_folder) / "yarl-disk-";
    const auto name = no_folder ? std::nullopt : platform_create_unique_file(prefix, owner_only);
    if (!name) {
        log_error(drive_common.log, "Could not create temporary file");
        log_error(drive_common.log, "filename=%s", prefix.c_str());
        return false;
    }

    // The order counts: a file protected first could not be filled, and one attached first would
    // go in before its protection. Each failure is logged and falls through to the removal below.
    if (!util_file_save(*name, contents)) {
        log_error(drive_common.log, "Could not create large temporary file");
    } else if (read_only && !protect(*name)) {
        log_error(drive_common.log, "Could not create temporary file");
        log_error(drive_common.log, "filename=%s", name->c_str());
    } else if (!file_system_attach_disk(unit.number(), *name)) {
        log_error(drive_common.log, "Invalid Disk Image");
    } else {
        // The file must last as long as the disk is attached, so its deletion is left to its
        // closing.
        zfile_close_action(
            *name, ZFILE_CLOSE_DELETE,
            util_format("Disk image unit #%d imported from snapshot", unit.number()));
        return true;
    }
    util_remove_file(*name);
    return false;
}

} // namespace

std::optional<snapshot_module_t> drive_module_open(snapshot_t& snapshot, const std::string& name) {
    const auto m = snapshot_module_open(snapshot, name);
    // A newer one is only said to be so.
    if (m)
        snapshot_module_fits(*m, drive_module_version, snapshot_rule_t::no_part_newer,
                             drive_common.log);
    return m;
}

bool drive_write_gcrimage_snapshot_module(drive_t& unit, snapshot_t& snapshot) {
    if (!unit.disk.gcr_image_loaded)
        return true;
    snapshot_module_t m =
        snapshot_module_create(snapshot, module_name("GCRIMAGE", unit), drive_module_version);
    transfer(m, *unit.gcr);
    return snapshot_module_close(m);
}

bool drive_write_image_snapshot_module(drive_t& unit, snapshot_t& snapshot) {
    const disk_image_t* const image = unit.controller_image();
    if (image == nullptr)
        return true;
    snapshot_module_t m =
        snapshot_module_create(snapshot, module_name("IMAGE", unit), drive_module_version);
    // The type leads because the reader derives from it how many bytes of sectors follow.
    snapshot_module_write_word(m, u16(int{image->type}));
    for (int track = 1; track <= image->tracks; ++track) {
        for (int sector = 0; sector < disk_image_sector_per_track(image->type, track); ++sector) {
            sector_t data;
            if (!disk_image_read_sector(*image, data, track, sector))
                return false;
            snapshot_module_write_byte_array(m, data);
        }
    }
    return snapshot_module_close(m);
}

// Nothing is returned for a module that cannot be used. A snapshot without disk modules gives a
// disk with both parts empty, which drive_put_snapshot_disk accepts and leaves alone.
std::optional<drive_snapshot_disk_t> drive_read_disk_snapshot_modules(drive_t& unit,
                                                                      snapshot_t& snapshot) {
    drive_snapshot_disk_t disk;
    if (auto m = drive_module_open(snapshot, module_name("IMAGE", unit))) {
        const auto type = snapshot_module_read_word(*m);
        if (!type)
            return std::nullopt;
        const auto size = image_file_size(*type);
        if (!size) {
            log_error(drive_common.log, "Snapshot of disk image unknown (type %d)", *type);
            return std::nullopt;
        }
        // The module has the sectors in the order of the file.
        disk.image.resize(*size);
        if (!snapshot_module_read_byte_array(*m, disk.image))
            return std::nullopt;
    }
    if (auto m = drive_module_open(snapshot, module_name("GCRIMAGE", unit))) {
        disk.surface = std::make_unique<gcr_t>();
        transfer(*m, *disk.surface);
        // The sizes come from the file, so one above gcr_max_track_size is refused before the
        // surface reaches a unit. A size of 0 passes.
        if (!snapshot_module_close(*m) ||
            std::ranges::max(disk.surface->track_size) > gcr_max_track_size)
            return std::nullopt;
    }
    return disk;
}

bool drive_put_snapshot_disk(drive_t& unit, drive_snapshot_disk_t& disk) {
    // The unit's read_only must already be the stored one, as restore_record sets it, for it
    // decides whether the file is protected.
    if (!disk.image.empty() && !attach_temporary_image(unit, disk.image, unit.disk.read_only))
        return false;
    if (disk.surface) {
        drive_unbind_image(unit);
        unit.gcr = std::move(disk.surface);
        unit.disk.gcr_image_loaded = true;
        // The head's span was taken from the old surface, so the head is set on its track again to
        // get the new one. This puts it at the start of the track; restore_head_position turns it
        // back later.
        drive_set_half_track(unit, unit.head.current_half_track);
    }
    return true;
}

bool drive_write_rom_snapshot_module(drive_t& unit, snapshot_t& snapshot) {
    snapshot_module_t m =
        snapshot_module_create(snapshot, module_name("DRIVEROM", unit), drive_module_version);
    snapshot_module_write_byte_array(m, unit.rom.image(unit.model()));
    return snapshot_module_close(m);
}

bool drive_read_rom_snapshot_module(drive_t& unit, snapshot_t& snapshot) {
    auto m = drive_module_open(snapshot, module_name("DRIVEROM", unit));
    if (!m)
        return true;
    // The unit must have its type by now, since the model decides which bytes of the ROM are
    // filled. A ROM for an empty unit is refused.
    if (unit.type == DRIVE_TYPE_NONE ||
        !snapshot_module_read_byte_array(*m, unit.rom.image(unit.model())))
        return false;
    drive_adopt_rom_image(unit);
    return true;
}

bool drive_has_rom_snapshot_module(const drive_t& unit, snapshot_t& snapshot) {
    // can_restore asks this before the unit has its stored type, so the type plays no part here,
    // and the version is left to the later reading.
    return snapshot_module_open(snapshot, module_name("DRIVEROM", unit)).has_value();
}
