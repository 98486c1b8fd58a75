// The snapshot modules that hold a unit's disk and its ROM. Each is optional, so a reader that
// finds no module succeeds.

#pragma once

#include "media/image/gcr.h"
#include "services/snapshot.h"

#include <memory>
#include <optional>
#include <vector>

struct drive_t;

/// The version of these modules and of "DRIVE".
constexpr snapshot_version_t drive_module_version{1, 0};

/// Finds such a module. A newer version is logged, and read all the same.
std::optional<snapshot_module_t> drive_module_open(snapshot_t& snapshot, const std::string& name);

/// "GCRIMAGE0" and "GCRIMAGE1" hold a whole surface. Once restored, it belongs to no file.
bool drive_write_gcrimage_snapshot_module(drive_t& unit, snapshot_t& snapshot);

/// "IMAGE0" and "IMAGE1" hold the sectors of a D81, D80 or D82. They are restored into a temporary
/// image, which is attached to the unit and deleted when it is detached.
bool drive_write_image_snapshot_module(drive_t& unit, snapshot_t& snapshot);

/// A unit's disk as those modules hold it, read but not yet put into the unit.
struct drive_snapshot_disk_t {
    std::vector<uint8_t> image; ///< The contents of an image file.
    std::unique_ptr<gcr_t> surface;
};

/// Reads a unit's disk from whichever of the two modules there is. Nothing if one cannot be read.
std::optional<drive_snapshot_disk_t> drive_read_disk_snapshot_modules(drive_t& unit,
                                                                      snapshot_t& snapshot);

/// Puts the disk read from the modules into the unit: an image, then a surface.
bool drive_put_snapshot_disk(drive_t& unit, drive_snapshot_disk_t& disk);

/// "DRIVEROM0" and "DRIVEROM1" hold a unit's copy of its ROM, patches included.
bool drive_write_rom_snapshot_module(drive_t& unit, snapshot_t& snapshot);
bool drive_read_rom_snapshot_module(drive_t& unit, snapshot_t& snapshot);
bool drive_has_rom_snapshot_module(const drive_t& unit, snapshot_t& snapshot);
