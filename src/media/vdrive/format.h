// Where each drive model's DOS keeps the header, the BAM and the directory of a disk.
#pragma once

#include "media/image/geometry.h"
#include "media/vdrive/block.h"

#include <span>
#include <string_view>

constexpr int max_bam_blocks = 5;

struct vdrive_format_t {
    /// The geometry, which also stands for the model: D64, D71, D81, D80 or D82.
    disk_image_type_t type;
    /// The header, followed by the sectors that hold the rest of the BAM.
    std::span<const block_t> bam_blocks;
    block_t directory;
    /// Where the header has the name of the disk.
    int name_offset;
    /// How far from the directory track a new file is first tried.
    int disk_half;
    /// The version of the DOS and the letter of its format, which the header has behind the ID.
    std::string_view dos_type;

    constexpr block_t header() const { return bam_blocks[0]; }
    constexpr int id_offset() const { return name_offset + 18; }
};

/// The first sector in the middle of a 1571's second side, which holds that side's bitmaps.
constexpr block_t second_side_bam = {53, 0};

const vdrive_format_t& vdrive_format_of(disk_image_type_t type);
