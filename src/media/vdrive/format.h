// Where each drive model's DOS keeps the header, the BAM and the directory of a disk.
#pragma once

#include "media/image/geometry.h"
#include "media/vdrive/block.h"
#include "media/vdrive/dos.h"

#include <span>
#include <string_view>

constexpr int max_bam_blocks = 5;

/// Where the BAM has each track's entry: the count of its free sectors, then a bit for each sector.
/// Unless said otherwise, the entries of all tracks follow each other in the header.
struct bam_layout_t {
    /// The offset of the first track's entry, and the size of each.
    int entries = 0;
    int entry_size = 0;
    /// The header has the entries of the tracks beyond 35 of an extended disk here.
    int extended_entries = 0;
    /// The header has the counts of a second side's tracks here, and their bitmaps, of this size,
    /// make up the BAM's second block.
    int second_side_counts = 0;
    int second_side_bitmap_size = 0;
    /// The header has none: each further block has the entries of this many tracks ...
    int tracks_per_block = 0;
    /// ... and may name them itself: from the track at the first offset up to the one at the
    /// second, which it does not have. The last block ends at `end_track`.
    bool blocks_name_their_tracks = false;
    int first_track_offset = 0;
    int end_track_offset = 0;
    int end_track = 0;
};

/// What formatting writes into the BAM's blocks besides the header.
enum class bam_blocks_t {
    cleared,            ///< Nothing: they are all zeros.
    chained_with_ids,   ///< Each holds the format's letter and its complement, and the disk's ID.
    in_directory_chain, ///< They lie between the header and the directory, and name their tracks.
};

/// The ID follows the name and two shifted spaces.
constexpr int name_to_id = static_cast<int>(max_file_name_length) + 2;

struct vdrive_format_t {
    /// The geometry, which also stands for the model: D64, D71, D81, D80 or D82.
    disk_image_type_t type;
    /// The header, followed by the sectors that hold the rest of the BAM.
    std::span<const block_t> bam_blocks;
    block_t directory;
    /// Where the header has the name of the disk ...
    int name_offset;
    /// ... and how many bytes from there formatting fills with shifted spaces, before it writes the
    /// name, the ID and the DOS type.
    int label_size;
    /// How far from the directory track a new file is first tried.
    int disk_half;
    /// The version of the DOS and the letter of its format, which the header has behind the ID.
    std::string_view dos_type;
    bam_layout_t bam;
    bam_blocks_t created_blocks;

    constexpr block_t header() const { return bam_blocks[0]; }
    constexpr int id_offset() const { return name_offset + name_to_id; }
    constexpr bool has_second_side() const { return bam.second_side_counts != 0; }
};

/// The first sector in the middle of a 1571's second side, which holds that side's bitmaps.
constexpr block_t second_side_bam = {53, 0};

const vdrive_format_t& vdrive_format_of(disk_image_type_t type);
