// The block availability map: for each track a count of the free sectors and a bit for each. The
// drive works on a copy, which reaches the disk with `vdrive_bam_write_bam`.
#pragma once

#include "media/vdrive/vdrive.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

bool vdrive_bam_read_bam(vdrive_t& vdrive);
bool vdrive_bam_write_bam(vdrive_t& vdrive);

/// Renews the copy if something else has written the disk's BAM: the true drive, another unit that
/// holds the same file, or a tool on the host. The old copy would give their blocks away again.
void vdrive_bam_follow_disk(vdrive_t& vdrive);

/// Marks a free block as used, and tells whether it could be had.
bool vdrive_bam_allocate_sector(vdrive_t& vdrive, block_t block);

/// Marks a used block as free, and tells whether it did.
bool vdrive_bam_free_sector(vdrive_t& vdrive, block_t block);

/// Takes the first block of a new file, as near to the directory as there is one.
std::optional<block_t> vdrive_bam_alloc_first_free_sector(vdrive_t& vdrive);

/// Takes the next block of a file that has got as far as `track`.
std::optional<block_t> vdrive_bam_alloc_next_free_sector(vdrive_t& vdrive, int track);

/// Marks a chain as used. A block that is taken already, or is not on the disk, ends this with an
/// error, which is also put in the drive's status.
dos_code_t vdrive_bam_allocate_chain(vdrive_t& vdrive, block_t first);

/// Frees a chain up to its end, or to a block that is free already or is not on the disk.
void vdrive_bam_free_chain(vdrive_t& vdrive, block_t first);

/// Returns the number that a listing shows, which leaves out the tracks of the directory.
int vdrive_bam_free_block_count(const vdrive_t& vdrive);

/// Marks every block as used.
void vdrive_bam_clear_all(vdrive_t& vdrive);

/// Returns the 16 bytes of the disk's name, padding included.
std::string vdrive_bam_disk_name(const vdrive_t& vdrive);

/// Returns the five bytes that a listing shows behind the name: the ID, a blank and the DOS type.
std::string vdrive_bam_id_text(const vdrive_t& vdrive);

/// Makes the header and BAM of a new disk, with every block still marked as used.
void vdrive_bam_create_empty_bam(vdrive_t& vdrive, std::string_view name, std::string_view id);

// For the true drives, which share a unit's disk with its virtual drive.

using disk_id_t = std::array<uint8_t, 2>;

/// Returns the ID in a unit's copy of the header, or nothing if the unit has no disk.
std::optional<disk_id_t> vdrive_bam_get_disk_id(int unit);

/// Changes the ID in the copy only.
bool vdrive_bam_set_disk_id(int unit, disk_id_t id);

/// Renews the copy after something else has written to the disk. It fails if there is no disk.
bool vdrive_bam_reread_bam(int unit);
