// Group code recording, the way a 1541 lays bytes on the disk. Every nybble becomes five bits that
// never hold more than two zeros or eight ones in a row, so a longer run of ones (a sync) can only
// mean that a block begins. A track is a ring: every search and copy here wraps at its end.
#pragma once

#include "media/image/geometry.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

constexpr int gcr_max_tracks = 70;
constexpr int gcr_max_track_size = 7928;

/// A sector takes this many bytes of a track: sync, header, gap, sync, data block and gap.
constexpr int gcr_sector_size = 360;

/// A decoded data block holds its mark, 256 data bytes, their checksum and two zeros.
using gcr_block_t = std::array<uint8_t, 260>;
constexpr uint8_t gcr_data_mark = 0x07;

using gcr_track_t = std::array<uint8_t, gcr_max_track_size>;

/// A disk surface. Track t is entry t - 1; the second side of a 1571 follows the first. At over a
/// megabyte it does not belong on the stack.
struct gcr_t {
    std::array<gcr_track_t, gcr_max_tracks> data{};
    /// The bit rate of every byte, from 0 (slowest, the inner tracks) to 3.
    std::array<gcr_track_t, gcr_max_tracks> speed_zone{};
    /// The number of bytes that pass the head in one revolution.
    std::array<uint32_t, gcr_max_tracks> track_size{};
};

/// Returns the speed zone in which a 1541 records a track.
constexpr int gcr_speed_zone(int track) {
    return track <= 17 ? 3 : track <= 24 ? 2 : track <= 30 ? 1 : 0;
}

/// The bytes of one revolution in each speed zone.
constexpr std::array<uint32_t, 4> gcr_zone_track_size = {6250, 6666, 7142, 7692};

void gcr_convert_4bytes_to_gcr(std::span<const uint8_t, 4> bytes, std::span<uint8_t, 5> gcr);

/// Codes that stand for no nybble decode to 0.
void gcr_convert_gcr_to_4bytes(std::span<const uint8_t, 5> gcr, std::span<uint8_t, 4> bytes);

/// Returns the data block that carries `data`.
gcr_block_t gcr_make_block(const sector_t& data);

/// Records a whole sector in the first `gcr_sector_size` bytes of `gcr`.
void gcr_convert_sector_to_gcr(const gcr_block_t& block, std::span<uint8_t> gcr, int track,
                               int sector, uint8_t id1, uint8_t id2);

/// Decodes the data block that starts at `position` of a track.
gcr_block_t gcr_convert_gcr_to_sector(size_t position, std::span<const uint8_t> gcr);

/// Returns the position behind the part of a sector's header that names it.
std::optional<size_t> gcr_find_sector_header(int track, int sector, std::span<const uint8_t> gcr);

/// Returns the position behind the next sync, if that comes soon enough after a header.
std::optional<size_t> gcr_find_sector_data(size_t position, std::span<const uint8_t> gcr);

/// Finds a sector on a track and decodes it. Checksums are not compared.
bool gcr_read_sector(std::span<const uint8_t> gcr, sector_t& data, int track, int sector);

/// Finds a sector on a track and replaces its data block, and nothing else.
bool gcr_write_sector(std::span<uint8_t> gcr, const sector_t& data, int track, int sector);
