// Disk image files. D64, D71, D81, D80 and D82 hold a disk's sectors end to end and are known by
// their size, Q7N is a D64 behind a header, and G64 holds the GCR bytes of each track. All of them
// are read and written a sector at a time, and failures go to the log "Disk Access".
#pragma once

#include "media/image/gcr.h"
#include "media/image/geometry.h"
#include "services/log.h"
#include "services/zfile.h"

#include <memory>
#include <string>

struct disk_image_t {
    zfile_ptr file;
    std::string name;
    /// The file could be opened for reading only.
    bool read_only = false;
    disk_image_type_t type = DISK_IMAGE_TYPE_D64;
    /// The last track that may be written.
    int tracks = 0;
    /// The surface of the true drive that holds the image, if one does.
    gcr_t* gcr = nullptr;
};

extern log_t disk_image_log;

void disk_image_init();

/// Opens a file and recognises its format. Without `for_writing`, the image is read-only.
std::unique_ptr<disk_image_t> disk_image_open(const std::string& name, bool for_writing = true);

/// Closes the file, as dropping the image does, and tells whether a compressed one was packed
/// again.
bool disk_image_close(disk_image_t& image);

/// Creates an unformatted image of the type's standard size, replacing any file of that name.
bool disk_image_create(const std::string& name, disk_image_type_t type);

/// Returns what the logs call a type: "D64", "GCR" and so on.
const char* disk_image_type_name(disk_image_type_t type);

bool disk_image_read_sector(const disk_image_t& image, sector_t& data, int track, int sector);

/// Succeeds only once the sector has reached the file. A G64 needs its `gcr` for this, and the
/// header of a Q7N follows `tracks` when the write lies beyond the tracks that it names.
bool disk_image_write_sector(disk_image_t& image, const sector_t& data, int track, int sector);

/// Gives a D64 or Q7N the tracks up to 40 that it lacks, filled with zeros: all of them or none.
bool disk_image_extend(disk_image_t& image);

/// Loads the first 42 tracks of the image's `gcr` from a G64 file.
bool disk_image_read_gcr_image(disk_image_t& image);

/// Writes one track of the image's `gcr` back to a G64 file, and tells whether its bytes got there.
/// Changed speed zones are not saved, only logged.
bool disk_image_write_gcr_track(disk_image_t& image, int track);
