/*
 * Every use of the BAM rests on one lookup, which turns a track into the places of its count and
 * bitmap within `vdrive.bam`. `mark` flips a block's bit and moves the count with it; allocating,
 * freeing and walking chains all go through it, and the searches try blocks until it accepts one.
 * Reading the disk also fills `vdrive.stored_bam`, against which a later look at the disk shows
 * whether something else has written there. Changes stay in memory until the caller writes the BAM
 * back.
 */
#include "media/vdrive/bam.h"

#include "media/attach.h"
#include "media/vdrive/command.h"
#include "services/bytes.h"

#include <algorithm>
#include <span>

namespace {

/// A byte of the drive's copy of the BAM.
struct bam_place_t {
    // An index into `vdrive.bam`, where 0 is the header; it is not a sector number.
    int block;
    int offset;
};

// Count and bitmap have separate places because the second side of a 1571 keeps its counts in
// block 0 and its bitmaps in block 1.
struct bam_track_t {
    bam_place_t count;
    bam_place_t bitmap;
};

constexpr int tracks_per_1541_side = standard_1541_tracks;

constexpr int format_letter_offset = 2;

// The usual layout, in which the bitmap follows directly behind the count byte.
bam_track_t entry_at(int block, int offset) {
    return {{block, offset}, {block, offset + 1}};
}

// Each block after the header names its first track and the one after its last. With a first track
// of 51 and entries of 5 bytes, track 53 lies 10 bytes into the entries.
std::optional<bam_track_t> find_8050_track(const vdrive_t& vdrive, int track) {
    const bam_layout_t& layout = vdrive.format->bam;
    for (int block = 1; block < std::ssize(vdrive.format->bam_blocks); ++block) {
        const sector_t& data = vdrive.bam[block];
        const int first_track = data[layout.first_track_offset];
        if (track < first_track || track >= data[layout.end_track_offset])
            continue;
        const int offset = layout.entries + layout.entry_size * (track - first_track);
        // The first track was read from the disk and may be wrong, so the entry must fit in the
        // sector whole. With entries at 6 and a size of 5, the 50th ends exactly at 256, and a
        // 51st is refused.
        if (offset + layout.entry_size <= sector_size)
            return entry_at(block, offset);
        break;
    }
    return std::nullopt;
}

/// The track must be on the disk.
std::optional<bam_track_t> vdrive_bam_calculate_track(const vdrive_t& vdrive, int track) {
    const bam_layout_t& layout = vdrive.format->bam;
    const int index = track - 1;
    const int extra = index - tracks_per_1541_side;
    // This comes first because such a format can set `tracks_per_block` too, as
    // `create_8050_blocks` uses it.
    if (layout.blocks_name_their_tracks)
        return find_8050_track(vdrive, track);
    if (layout.tracks_per_block != 0) {
        // Block 0 is the header, hence the 1. With 40 tracks per block, track 41 has index 40 and
        // is the first entry of block 2.
        return entry_at(1 + index / layout.tracks_per_block,
                        layout.entries + layout.entry_size * (index % layout.tracks_per_block));
    }
    // Track 36 has an `extra` of 0, so it opens the second side's tables, or else the extended
    // entries below.
    if (extra >= 0 && layout.second_side_counts != 0) {
        return bam_track_t{{0, layout.second_side_counts + extra},
                           {1, layout.second_side_bitmap_size * extra}};
    }
    return entry_at(0, extra >= 0 ? layout.extended_entries + layout.entry_size * extra
                                  : layout.entries + layout.entry_size * index);
}

/// Tells whether this changed the block's state.
bool mark(vdrive_t& vdrive, block_t block, bool free) {
    // The lookup takes only tracks that are on the disk, so `has_block` has to be asked first.
    const auto entry =
        vdrive.has_block(block) ? vdrive_bam_calculate_track(vdrive, block.track) : std::nullopt;
    if (!entry)
        return false;
    // A set bit means free. Sector 10 is bit 2 of the bitmap's second byte.
    uint8_t& bits = vdrive.bam[entry->bitmap.block][entry->bitmap.offset + block.sector / 8];
    uint8_t& count = vdrive.bam[entry->count.block][entry->count.offset];
    const uint8_t bit = u8(1 << block.sector % 8);
    // A block that is already in the wanted state leaves the count alone. The chain functions rely
    // on this false to stop.
    if (((bits & bit) != 0) == free)
        return false;
    bits ^= bit;
    count = u8(free ? count + 1 : count - 1);
    return true;
}

bool is_second_side_directory(const vdrive_t& vdrive, int track) {
    return vdrive.format->has_second_side() && track == second_side_bam.track;
}

/// Takes the lowest free sector of a track. A track that is not on the disk has none.
std::optional<block_t> allocate_on(vdrive_t& vdrive, int track) {
    // The number of sectors differs between tracks, so `has_block` ends the loop.
    for (block_t block{track, 0}; vdrive.has_block(block); ++block.sector)
        if (vdrive_bam_allocate_sector(vdrive, block))
            return block;
    return std::nullopt;
}

/// Moves the head track by track until it finds a free block or the edge of the disk.
std::optional<block_t> allocate_from(vdrive_t& vdrive, int track, int step) {
    for (; track >= 1 && track <= vdrive.tracks; track += step)
        if (const auto block = allocate_on(vdrive, track))
            return block;
    return std::nullopt;
}

void clear(sector_t& data, int offset, int size) {
    std::fill_n(data.begin() + offset, size, 0);
}

// Bytes behind a short text keep their value, so padding has to be written before the text.
void put_text(sector_t& data, int offset, std::string_view text) {
    std::ranges::copy(text, data.begin() + offset);
}

std::string header_text(const vdrive_t& vdrive, int offset, size_t size) {
    return {vdrive.bam[0].begin() + offset, vdrive.bam[0].begin() + offset + size};
}

/// The 1581 chains its two BAM sectors by themselves, and repeats the ID in both.
void create_1581_blocks(vdrive_t& vdrive) {
    constexpr uint8_t verify_and_check_headers = 0xc0;
    const vdrive_format_t& format = *vdrive.format;
    const uint8_t letter = u8(format.dos_type[1]);
    const uint8_t id1 = vdrive.bam[0][format.id_offset()];
    const uint8_t id2 = vdrive.bam[0][format.id_offset() + 1];
    // The assignment zeroes the rest of both sectors, so the links have to be set after it. The ID
    // comes from the header, which must be filled in by then.
    vdrive.bam[1] = vdrive.bam[2] = {0, 0, letter, u8(~letter), id1, id2, verify_and_check_headers};
    set_link(vdrive.bam[1], format.bam_blocks[2]);
    set_link(vdrive.bam[2], end_of_chain);
}

/// An 8050 has its BAM sectors in the chain from the header to the directory.
void create_8050_blocks(vdrive_t& vdrive) {
    const vdrive_format_t& format = *vdrive.format;
    const bam_layout_t& layout = format.bam;
    for (int block = 1; block < std::ssize(format.bam_blocks); ++block) {
        const int first_track = 1 + (block - 1) * layout.tracks_per_block;
        sector_t& data = vdrive.bam[block];
        // Each round turns the previous block's link from the directory to this block, so only the
        // last one still leads to the directory. The header's link is replaced in the same way.
        set_link(vdrive.bam[block - 1], format.bam_blocks[block]);
        set_link(data, format.directory);
        data[format_letter_offset] = u8(format.dos_type[1]);
        data[layout.first_track_offset] = u8(first_track);
        // The end is exclusive, as `find_8050_track` reads it. With 50 tracks per block and an end
        // track of 78, the second block goes from 51 up to, but not including, 78.
        data[layout.end_track_offset] =
            u8(std::min(first_track + layout.tracks_per_block, layout.end_track));
    }
}

vdrive_t* drive_with_disk(int unit) {
    vdrive_t* vdrive = file_system_get_vdrive(unit);
    return vdrive && vdrive->image ? vdrive : nullptr;
}

// A block that fails does not keep the later ones from being read, but the result is then false.
bool read_bam_blocks(const vdrive_t& vdrive, bam_t& bam) {
    bool complete = true;
    for (size_t i = 0; i < vdrive.format->bam_blocks.size(); ++i)
        complete &= vdrive.read_block(vdrive.format->bam_blocks[i], bam[i]);
    return complete;
}

// Reading discards all changes in the copy, so the blocks of open writers are marked again. Those
// that the disk already shows as used stay as they are.
bool reread(vdrive_t& vdrive) {
    const bool complete = vdrive_bam_read_bam(vdrive);
    // The disk does not know yet of the blocks that open files have taken.
    for (const vdrive_buffer_t& channel : vdrive.channels)
        if (const auto* writer = std::get_if<vdrive_writer_t>(&channel))
            for (const block_t block : writer->blocks)
                vdrive_bam_allocate_sector(vdrive, block);
    return complete;
}

} // namespace

bool vdrive_bam_read_bam(vdrive_t& vdrive) {
    const bool complete = read_bam_blocks(vdrive, vdrive.bam);
    vdrive.stored_bam = vdrive.bam;
    return complete;
}

// The disk is compared with what was last read from it, not with the copy, whose unsaved
// allocations would look like a foreign change. If a block cannot be read, the copy stays.
void vdrive_bam_follow_disk(vdrive_t& vdrive) {
    bam_t on_disk{};
    if (vdrive.image && read_bam_blocks(vdrive, on_disk) && on_disk != vdrive.stored_bam)
        reread(vdrive);
}

// Stops at the first failure, when the blocks before it are already written.
bool vdrive_bam_write_bam(vdrive_t& vdrive) {
    for (size_t i = 0; i < vdrive.format->bam_blocks.size(); ++i)
        if (!vdrive.write_block(vdrive.format->bam_blocks[i], vdrive.bam[i]))
            return false;
    return true;
}

// The reserved block is marked as used all the same, but reported as not available, so a search
// moves on to the next sector.
bool vdrive_bam_allocate_sector(vdrive_t& vdrive, block_t block) {
    // No chain leads to the BAM sector of a 1571's second side, so tools often leave it free.
    const bool reserved = is_second_side_directory(vdrive, block.track) && block == second_side_bam;
    return mark(vdrive, block, false) && !reserved;
}

bool vdrive_bam_free_sector(vdrive_t& vdrive, block_t block) {
    return mark(vdrive, block, true);
}

// With the directory on track 18 and a half of 17, the order is 17, 19, 16, 20 and so on to 1 and
// 35. The directory's own track is never tried.
std::optional<block_t> vdrive_bam_alloc_first_free_sector(vdrive_t& vdrive) {
    const int middle = vdrive.format->directory.track;
    const int half = vdrive.format->disk_half;
    for (int distance = 1; distance <= half; ++distance)
        for (const int track : {middle - distance, middle + distance})
            if (const auto block = allocate_on(vdrive, track))
                return block;

    // What is left is a second side, or the tracks beyond 35.
    for (int track = middle + half + 1; track <= vdrive.tracks; ++track) {
        if (is_second_side_directory(vdrive, track))
            continue;
        if (const auto block = allocate_on(vdrive, track))
            return block;
    }
    return std::nullopt;
}

std::optional<block_t> vdrive_bam_alloc_next_free_sector(vdrive_t& vdrive, int track) {
    const int middle = vdrive.format->directory.track;
    if (track == middle)
        return std::nullopt;
    // A file grows away from the directory, and crosses it only when its own half is full.
    const int away = track < middle ? -1 : 1;
    // From track 20 with the directory on 18, this tries 20 upwards, then 19 upwards, and at last
    // 17 down to 1.
    if (const auto block = allocate_from(vdrive, track, away))
        return block;
    if (const auto block = allocate_from(vdrive, middle + away, away))
        return block;
    return allocate_from(vdrive, middle - away, -away);
}

// A chain that runs into itself meets a block it has just taken, so the loop ends with
// `dos_no_block`. Blocks marked before an error stay marked.
dos_code_t vdrive_bam_allocate_chain(vdrive_t& vdrive, block_t first) {
    sector_t data;
    for (block_t block = first; !block.ends_chain(); block = get_link(data)) {
        if (!vdrive.has_block(block) || !vdrive.read_block(block, data))
            return vdrive_command_set_error(vdrive, dos_illegal_track_or_sector, block);
        if (!vdrive_bam_allocate_sector(vdrive, block))
            return vdrive_command_set_error(vdrive, dos_no_block, block);
    }
    return dos_ok;
}

// The end of a chain names track 0, which is not on the disk, so freeing it fails and ends the
// loop. A circular chain ends at the first block it has already freed.
void vdrive_bam_free_chain(vdrive_t& vdrive, block_t first) {
    sector_t data;
    block_t block = first;
    while (vdrive_bam_free_sector(vdrive, block) && vdrive.read_block(block, data))
        block = get_link(data);
}

// Adds up the count bytes and does not look at the bitmaps.
int vdrive_bam_free_block_count(const vdrive_t& vdrive) {
    int blocks = 0;
    for (int track = 1; track <= vdrive.tracks; ++track) {
        if (track == vdrive.format->directory.track || is_second_side_directory(vdrive, track))
            continue;
        if (const auto entry = vdrive_bam_calculate_track(vdrive, track))
            blocks += vdrive.bam[entry->count.block][entry->count.offset];
    }
    return blocks;
}

// Zero in both count and bitmap means that nothing is free. Links, names and track ranges lie
// outside the cleared areas and survive.
void vdrive_bam_clear_all(vdrive_t& vdrive) {
    constexpr int extra_tracks = extended_1541_tracks - standard_1541_tracks;
    const bam_layout_t& layout = vdrive.format->bam;
    bam_t& bam = vdrive.bam;
    if (layout.tracks_per_block != 0) {
        for (sector_t& data : std::span(bam).subspan(1))
            clear(data, layout.entries, sector_size - layout.entries);
    } else if (layout.second_side_counts != 0) {
        clear(bam[0], layout.entries, layout.entry_size * tracks_per_1541_side);
        clear(bam[0], layout.second_side_counts, tracks_per_1541_side);
        clear(bam[1], 0, layout.second_side_bitmap_size * tracks_per_1541_side);
    } else {
        clear(bam[0], layout.entries, layout.entry_size * tracks_per_1541_side);
        clear(bam[0], layout.extended_entries, layout.entry_size * extra_tracks);
    }
}

std::string vdrive_bam_disk_name(const vdrive_t& vdrive) {
    return header_text(vdrive, vdrive.format->name_offset, max_file_name_length);
}

std::string vdrive_bam_id_text(const vdrive_t& vdrive) {
    return header_text(vdrive, vdrive.format->id_offset(), 5);
}

// Zeroing the copy is what marks every block as used. The label is padded first and the texts go
// on top, so a short name keeps its padding, and one padding byte stays between the ID and the DOS
// type.
void vdrive_bam_create_empty_bam(vdrive_t& vdrive, std::string_view name, std::string_view id) {
    constexpr int sides_offset = 3;
    constexpr uint8_t double_sided = 0x80;
    const vdrive_format_t& format = *vdrive.format;

    vdrive.bam = {};
    sector_t& header = vdrive.bam[0];
    set_link(header, format.directory);
    header[format_letter_offset] = u8(format.dos_type[1]);
    std::fill_n(header.begin() + format.name_offset, format.label_size, u8(name_padding));
    put_text(header, format.name_offset, name.substr(0, max_file_name_length));
    put_text(header, format.id_offset(), id.substr(0, 2));
    put_text(header, format.id_offset() + 3, format.dos_type);

    if (format.has_second_side())
        header[sides_offset] = double_sided;
    // This has to come last, because these functions copy the finished ID or redirect the header's
    // link.
    switch (format.created_blocks) {
    case bam_blocks_t::cleared: break;
    case bam_blocks_t::chained_with_ids: create_1581_blocks(vdrive); break;
    case bam_blocks_t::in_directory_chain: create_8050_blocks(vdrive); break;
    }
}

std::optional<disk_id_t> vdrive_bam_get_disk_id(int unit) {
    const vdrive_t* vdrive = drive_with_disk(unit);
    if (!vdrive)
        return std::nullopt;
    const int offset = vdrive->format->id_offset();
    return disk_id_t{vdrive->bam[0][offset], vdrive->bam[0][offset + 1]};
}

// The new ID lasts until the BAM is next read from the disk, unless it has been written back
// before.
bool vdrive_bam_set_disk_id(int unit, disk_id_t id) {
    vdrive_t* vdrive = drive_with_disk(unit);
    if (vdrive)
        std::ranges::copy(id, vdrive->bam[0].begin() + vdrive->format->id_offset());
    return vdrive != nullptr;
}

// False can also mean that a BAM block could not be read.
bool vdrive_bam_reread_bam(int unit) {
    vdrive_t* vdrive = drive_with_disk(unit);
    return vdrive && reread(*vdrive);
}
