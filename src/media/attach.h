// The disk units 8 to 11. A unit that holds an image shares it between its virtual drive and, on
// units 8 and 9, the true drive. An empty unit shows a host directory, or an empty virtual drive if
// its setting "FileSystemDevice8" (and so on) is 0.
#pragma once

#include "media/units.h"

#include <optional>
#include <string>

struct snapshot_t;
struct vdrive_t;

/// Makes `file_system_detach_disk` empty every unit.
constexpr int all_disk_units = -1;

bool file_system_init_resources();

/// Puts the four units on the bus. `serial_init` comes first.
void file_system_init();

/// Replaces a unit's disk. If the file is no disk image, the unit stays exactly as it was.
bool file_system_attach_disk(int unit, const std::string& name);

/// Completes the files that are being written and takes the disk out.
void file_system_detach_disk(int unit);

std::optional<std::string> file_system_get_disk_name(int unit);

/// Returns a unit's virtual drive. For any other unit it logs an error and returns null.
vdrive_t* file_system_get_vdrive(int unit);

/// Marks each unit from `first_unit` on that holds a disk with an empty module.
bool file_system_write_snapshot_module(snapshot_t& snapshot, int first_unit);

/// Steps over those modules.
void file_system_read_snapshot_module(snapshot_t& snapshot, int first_unit);
