/*
 * Works out the shape of every disk type from tables of zones, which are runs of tracks with
 * equally many sectors. The block count and the sector check both build on the track lookup, so a
 * track that does not exist counts as 0 sectors in all of them.
 */
#include "media/image/geometry.h"

#include <span>

namespace {

/// Outer tracks are longer, so a drive records more sectors there.
struct zone_t {
    // Inclusive. A zone begins behind the one before it, and the lookup takes the first that
    // reaches the track, so a table must ascend.
    int last_track;
    int sectors;
};

constexpr zone_t zones_1541[] = {{17, 21}, {24, 19}, {30, 18}, {max_1541_tracks, 17}};
constexpr zone_t zones_1571[] = {{17, 21}, {24, 19}, {30, 18}, {35, 17},
                                 {52, 21}, {59, 19}, {65, 18}, {70, 17}};
constexpr zone_t zones_1581[] = {{80, 40}};
constexpr zone_t zones_8050[] = {{39, 29}, {53, 27}, {64, 25}, {77, 23}};
constexpr zone_t zones_8250[] = {{39, 29},  {53, 27},  {64, 25},  {77, 23},
                                 {116, 29}, {130, 27}, {141, 25}, {154, 23}};

std::span<const zone_t> zones_of(disk_image_type_t type) {
    switch (type) {
    case DISK_IMAGE_TYPE_Q7N:
    case DISK_IMAGE_TYPE_G64:
    case DISK_IMAGE_TYPE_D64: return zones_1541;
    case DISK_IMAGE_TYPE_D71: return zones_1571;
    case DISK_IMAGE_TYPE_D81: return zones_1581;
    case DISK_IMAGE_TYPE_D80: return zones_8050;
    case DISK_IMAGE_TYPE_D82: return zones_8250;
    }
    return {};
}

} // namespace

int disk_image_sector_per_track(disk_image_type_t type, int track) {
    for (const zone_t& zone : zones_of(type))
        if (track >= 1 && track <= zone.last_track)
            return zone.sectors;
    return 0;
}

std::optional<int> disk_image_check_sector(disk_image_type_t type, int track, int sector) {
    // A track outside the disk has 0 sectors, so this refuses it as well.
    if (sector < 0 || sector >= disk_image_sector_per_track(type, track))
        return std::nullopt;
    // Sector 3 of track 18 on a D64 follows 17 tracks of 21 sectors, which makes 357 + 3 = 360.
    return disk_image_block_count(type, track - 1) + sector;
}

int disk_image_block_count(disk_image_type_t type, int tracks) {
    int blocks = 0;
    for (int track = 1; track <= tracks; ++track)
        blocks += disk_image_sector_per_track(type, track);
    return blocks;
}
