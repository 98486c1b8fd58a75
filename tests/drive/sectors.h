// Sectors that the test DOS moves between its buffer and the surface.

#pragma once

#include "services/util.h"
#include "support/disk_images.h"
#include "support/test_drive.h"

/// Starts the test DOS's `routine` on a sector, after a seek to its track.
inline void start_sector_job(const char* routine, int track, int sector) {
    test_drive_load(
        util_format("put SECTOR,%d\n put TRACK,%d\n jsr SEEK\n jmp %s", sector, track, routine));
}

inline void write_sector(int track, int sector, const bytes_t& data,
                         const char* routine = "WRITE_SECTOR") {
    test_drive_poke(test_drive_buffer, data);
    start_sector_job(routine, track, sector);
    test_drive_finish();
}

inline bytes_t read_sector(int track, int sector) {
    start_sector_job("READ_SECTOR", track, sector);
    test_drive_finish();
    return test_drive_peek(test_drive_buffer, 256);
}

inline void seek(int track) {
    test_drive_call(util_format("lda #%d\n jsr SEEK\n ldx #0\n rts", track));
}

/// Returns what an image file would hold if one sector were replaced by the virtual drive.
inline bytes_t image_with_sector(const std::string& path, int track, int sector,
                                 const bytes_t& data) {
    const std::string copy = write_file("expected.img", read_file(path));
    patch_disk_sector(copy, track, sector, 0, data);
    return read_file(copy);
}
