// Disk images for tests. They are made in the scratch directory by the virtual drive, and need no
// machine and no attached unit.
#pragma once

#include "media/image/geometry.h"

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
