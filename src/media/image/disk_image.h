// Disk image files. D64, D71, D81, D80 and D82 hold a disk's sectors end to end and are known by
// their size, Q7N is a D64 behind a header, and G64 holds the GCR bytes of each track. All of them
// are read and written a sector at a time, and failures go to the log "Disk Access".
#pragma once

#include "media/image/gcr.h"
#include "media/image/geometry.h"

#include <cstdio>
#include <memory>
#include <string>

struct disk_image_t {
    std::FILE* file = nullptr;
    std::string name;
    /// The file could be opened for reading only.
    bool read_only = false;
    disk_image_type_t type = DISK_IMAGE_TYPE_D64;
    /// The last track that may be written. The true drive raises it to extend a disk.
    int tracks = 0;
    /// The surface of the true drive that holds the image, if one does.
    gcr_t* gcr = nullptr;
};

void disk_image_init();

/// Opens a file and recognises its format. The caller ends with `disk_image_close`.
std::unique_ptr<disk_image_t> disk_image_open(const std::string& name);

/// Closes the file. It fails if a compressed image could not be packed again.
bool disk_image_close(disk_image_t& image);

/// Creates an unformatted image of the type's standard size, replacing any file of that name.
bool disk_image_create(const std::string& name, disk_image_type_t type);

/// Returns what the logs call a type: "D64", "GCR" and so on.
const char* disk_image_type_name(disk_image_type_t type);

bool disk_image_read_sector(const disk_image_t& image, sector_t& data, int track, int sector);

/// Succeeds only once the sector has reached the file. A G64 needs its `gcr` for this, and the
/// header of a Q7N follows `tracks` when the write lies beyond the tracks that it names.
bool disk_image_write_sector(disk_image_t& image, const sector_t& data, int track, int sector);

/// Loads the first 42 tracks of the image's `gcr` from a G64 file.
bool disk_image_read_gcr_image(disk_image_t& image);

/// Writes one track of the image's `gcr` back to a G64 file, and tells whether its bytes got there.
/// Changed speed zones are not saved, only logged.
bool disk_image_write_gcr_track(disk_image_t& image, int track);
