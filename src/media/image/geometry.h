// The shapes of Commodore's disks: how many sectors each track has, and where a sector lies when
// all of them are laid end to end.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

constexpr int sector_size = 256;
using sector_t = std::array<uint8_t, sector_size>;

/// Where a drive defines the format, the value is its model number. Snapshots store these values.
enum disk_image_type_t : int {
    DISK_IMAGE_TYPE_Q7N = 0,
    DISK_IMAGE_TYPE_G64 = 100,
    DISK_IMAGE_TYPE_D64 = 1541,
    DISK_IMAGE_TYPE_D71 = 1571,
    DISK_IMAGE_TYPE_D81 = 1581,
    DISK_IMAGE_TYPE_D80 = 8050,
    DISK_IMAGE_TYPE_D82 = 8250,
};

/// The tracks of a 1541 disk as its DOS formats it, and as others have extended it.
constexpr int standard_1541_tracks = 35;
constexpr int extended_1541_tracks = 40;

/// The head of a 1541 reaches seven tracks further than its DOS does.
constexpr int max_1541_tracks = 42;

/// Returns the sectors on a track, or 0 where the type has no such track. Both sides of a
/// double-sided disk count, and a D64, Q7N or G64 has 42 tracks here, whatever its file holds.
int disk_image_sector_per_track(disk_image_type_t type, int track);

/// Returns the number of sectors that precede this one, or nothing if the type has no such sector.
std::optional<int> disk_image_check_sector(disk_image_type_t type, int track, int sector);

/// Returns the sectors on the tracks from 1 to `tracks`.
int disk_image_block_count(disk_image_type_t type, int tracks);
