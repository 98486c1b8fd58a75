// The snapshot modules that hold a unit's disk and its ROM. Each is optional, so a reader that
// finds no module succeeds.

#pragma once

#include "services/snapshot.h"

struct drive_t;

/// The version of these modules and of "DRIVE".
constexpr snapshot_version_t drive_module_version{1, 0};

/// Finds such a module. A newer version is logged, and read all the same.
std::optional<snapshot_module_t> drive_module_open(snapshot_t& snapshot, const std::string& name);

/// "GCRIMAGE0" and "GCRIMAGE1" hold a whole surface. Once restored, it belongs to no file.
bool drive_write_gcrimage_snapshot_module(drive_t& unit, snapshot_t& snapshot);
bool drive_read_gcrimage_snapshot_module(drive_t& unit, snapshot_t& snapshot);

/// "IMAGE0" and "IMAGE1" hold the sectors of a D81, D80 or D82. They are restored into a temporary
/// image, which is attached to the unit and deleted when it is detached.
bool drive_write_image_snapshot_module(drive_t& unit, snapshot_t& snapshot);
bool drive_read_image_snapshot_module(drive_t& unit, snapshot_t& snapshot);

/// "DRIVEROM0" and "DRIVEROM1" hold a unit's copy of its ROM, patches included.
bool drive_write_rom_snapshot_module(drive_t& unit, snapshot_t& snapshot);
bool drive_read_rom_snapshot_module(drive_t& unit, snapshot_t& snapshot);
bool drive_has_rom_snapshot_module(const drive_t& unit, snapshot_t& snapshot);
