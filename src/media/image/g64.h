// The G64 file: a header, a table of track offsets and one of speeds (both with an entry for every
// half track), and for each track its length and its GCR bytes. Only disk_image.cpp comes here.
#pragma once

#include "media/image/disk_image.h"

#include <cstdint>
#include <optional>
#include <vector>

/// Returns the number of tracks if the file has a valid header.
std::optional<int> g64_probe(FILE* file);

bool g64_read_sector(const disk_image_t& image, sector_t& data, int track, int sector);
bool g64_write_sector(disk_image_t& image, const sector_t& data, int track, int sector);

/// Returns the file of a disk with 42 tracks of empty sectors.
std::vector<uint8_t> g64_blank_file();
