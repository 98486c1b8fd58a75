// Disk images for tests. They are made in the scratch directory by the virtual drive, and need no
// machine and no attached unit.
#pragma once

#include "media/image/geometry.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct disk_file_t {
    /// The name in PETSCII (upper case), with ",S" or ",U" behind it unless the file is a program.
    std::string name;
    /// A program begins with its load address.
    std::vector<uint8_t> contents;
};

/// Where a G64 has its parts: the signature and a version; the count of half tracks and the length
/// of the longest track; a table of where each half track's record starts, and one of its speed
/// zone; then the records, each a track's length and its bytes. It has 84 half tracks.
struct g64_layout_t {
    static constexpr size_t half_tracks_offset = 9;
    static constexpr size_t max_size_offset = 10;
    static constexpr size_t offsets_start = 12;
    static constexpr size_t entry_size = 4;
    static constexpr int half_tracks = 2 * max_1541_tracks;
    static constexpr size_t speeds_start = offsets_start + entry_size * half_tracks;
    static constexpr size_t tables_end = speeds_start + entry_size * half_tracks;
    static constexpr size_t length_size = 2;

    /// The room in each record for the bytes of a track.
    size_t longest_track = 7928;

    /// A whole track's entries are those of every other half track.
    static constexpr size_t offset_entry(int track) {
        return offsets_start + 2 * entry_size * size_t(track - 1);
    }
    static constexpr size_t speed_entry(int track) {
        return speeds_start + 2 * entry_size * size_t(track - 1);
    }
    constexpr size_t record_size() const { return length_size + longest_track; }
    constexpr size_t record(int track) const {
        return tables_end + record_size() * size_t(track - 1);
    }
};

/// A new G64 has room in each record for the longest track that a G64 allows.
constexpr g64_layout_t g64_layout{};

/// Makes an image that is all zeros, and returns its path.
std::string make_blank_disk(const std::string& file_name,
                            disk_image_type_t type = DISK_IMAGE_TYPE_D64);

/// Makes an image that is formatted as "TEST DISK" with the ID "ID" and holds `files`, and returns
/// its path. On a 1541 disk the first file starts at 17/0, and its blocks follow each other.
std::string make_disk(const std::string& file_name, const std::vector<disk_file_t>& files = {},
                      disk_image_type_t type = DISK_IMAGE_TYPE_D64);

/// Turns a 35-track D64 into a G64 as some other tools write one: only the D64's tracks, each
/// record only as long as the longest track, and that length, not the largest that a G64 allows, as
/// the header's maximum. Returns the new image's path.
std::string make_tight_g64(const std::string& file_name, const std::string& d64);

/// Reads a file from an image, as it is on the host's disk at this moment.
std::optional<std::vector<uint8_t>> read_disk_file(const std::string& path,
                                                   const std::string& name);

/// Reads one sector in the same way; throws if it cannot.
sector_t read_disk_sector(const std::string& path, int track, int sector);

/// Overwrites bytes of one sector, from `offset` on; throws if it cannot.
void patch_disk_sector(const std::string& path, int track, int sector, int offset,
                       const std::vector<uint8_t>& bytes);

/// Returns bytes that differ from block to block and from seed to seed.
std::vector<uint8_t> patterned_bytes(size_t size, unsigned seed = 1);
