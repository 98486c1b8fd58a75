/*
 * Holds the layouts of five disk formats as compile-time tables and picks one by image type. Two
 * formats start as a copy of a simpler one and override what differs, so a change to the 1541 or
 * 8050 table also reaches the 1571 or 8250. The block lists stand on their own because a format
 * has only a span of them. All of it lives as long as the program, so a drive can keep the address
 * of its format.
 */
#include "media/vdrive/format.h"

namespace {

// The header has to come first, since header() takes element 0, and the order is also that of the
// sectors in a drive's bam_t. No list may be longer than max_bam_blocks, which the 8250 reaches.
constexpr block_t bam_1541[] = {{18, 0}};
constexpr block_t bam_1571[] = {{18, 0}, second_side_bam};
constexpr block_t bam_1581[] = {{40, 0}, {40, 1}, {40, 2}};
constexpr block_t bam_8050[] = {{39, 0}, {38, 0}, {38, 3}};
constexpr block_t bam_8250[] = {{39, 0}, {38, 0}, {38, 3}, {38, 6}, {38, 9}};

// Track 1 has its entry at 4 and track 35 at 4 + 34 * 4 = 140, so the last one ends at 143, right
// before the name at 144.
constexpr bam_layout_t bam_layout_1541 = {.entries = 4, .entry_size = 4, .extended_entries = 192};
constexpr bam_layout_t bam_layout_1571 = {
    .entries = 4, .entry_size = 4, .second_side_counts = 221, .second_side_bitmap_size = 3};
// 16 + 40 * 6 = 256: the entries of 40 tracks fill a block to its end.
constexpr bam_layout_t bam_layout_1581 = {.entries = 16, .entry_size = 6, .tracks_per_block = 40};
constexpr bam_layout_t bam_layout_8050 = {.entries = 6,
                                          .entry_size = 5,
                                          .tracks_per_block = 50,
                                          .blocks_name_their_tracks = true,
                                          .first_track_offset = 4,
                                          .end_track_offset = 5,
                                          .end_track = 79};

constexpr vdrive_format_t format_1541 = {.type = DISK_IMAGE_TYPE_D64,
                                         .bam_blocks = bam_1541,
                                         .directory = {18, 1},
                                         .name_offset = 144,
                                         .label_size = 27,
                                         .disk_half = 17,
                                         .dos_type = "2A",
                                         .bam = bam_layout_1541,
                                         .created_blocks = bam_blocks_t::cleared};
/// A 1571 disk is a 1541 disk with a second side, whose BAM has a block of its own.
constexpr vdrive_format_t format_1571 = [] {
    vdrive_format_t format = format_1541;
    format.type = DISK_IMAGE_TYPE_D71;
    format.bam_blocks = bam_1571;
    // This replaces the whole layout, so the 1541's extended entries go back to 0.
    format.bam = bam_layout_1571;
    return format;
}();
constexpr vdrive_format_t format_1581 = {.type = DISK_IMAGE_TYPE_D81,
                                         .bam_blocks = bam_1581,
                                         .directory = {40, 3},
                                         .name_offset = 4,
                                         .label_size = 25,
                                         .disk_half = 40,
                                         .dos_type = "3D",
                                         .bam = bam_layout_1581,
                                         .created_blocks = bam_blocks_t::chained_with_ids};
constexpr vdrive_format_t format_8050 = {.type = DISK_IMAGE_TYPE_D80,
                                         .bam_blocks = bam_8050,
                                         .directory = {39, 1},
                                         .name_offset = 6,
                                         .label_size = 27,
                                         .disk_half = 39,
                                         .dos_type = "2C",
                                         .bam = bam_layout_8050,
                                         .created_blocks = bam_blocks_t::in_directory_chain};
/// An 8250 disk is an 8050 disk with twice the tracks, named by two more BAM blocks.
constexpr vdrive_format_t format_8250 = [] {
    vdrive_format_t format = format_8050;
    format.type = DISK_IMAGE_TYPE_D82;
    format.bam_blocks = bam_8250;
    // The layout is a copy, so the 8050 keeps its own end. The fourth block after the header has
    // tracks 151 to 154.
    format.bam.end_track = 155;
    return format;
}();

} // namespace

const vdrive_format_t& vdrive_format_of(disk_image_type_t type) {
    switch (type) {
    case DISK_IMAGE_TYPE_D71: return format_1571;
    case DISK_IMAGE_TYPE_D81: return format_1581;
    case DISK_IMAGE_TYPE_D80: return format_8050;
    case DISK_IMAGE_TYPE_D82: return format_8250;
    // A G64 lands here too, and its format then has the type D64, which sectors_on() uses for the
    // geometry.
    default: return format_1541;
    }
}
