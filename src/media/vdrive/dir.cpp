/*
 * Reads the directory's chain of sectors into a list of copies, and searches and changes the
 * directory by means of them. Each copy keeps its block and index, so that it can be written back
 * later without walking the chain again. A change reads the sector anew and replaces one entry in
 * it, which leaves its neighbours and the link intact. Functions that add or remove a file also
 * write the BAM, and the order of the two writes matters.
 */
#include "media/vdrive/dir.h"

#include "media/vdrive/bam.h"

#include <algorithm>
#include <set>

namespace {

std::optional<block_t> allocate_directory_block(vdrive_t& vdrive,
                                                const std::vector<vdrive_slot_t>& slots) {
    std::vector<block_t> starts = {vdrive.format->directory};
    if (vdrive.format->has_second_side())
        starts.push_back(second_side_bam);

    for (const block_t start : starts) {
        // The walk goes up through the sectors of one track and stops at the first number that the
        // disk does not have.
        for (block_t block = start; vdrive.has_block(block); ++block.sector) {
            // A damaged BAM may show the directory's own sectors as free.
            const bool in_use = std::ranges::count(slots, block, &vdrive_slot_t::block) != 0;
            // The allocation comes first in the condition on purpose: a directory sector that the
            // BAM wrongly shows as free is thereby marked as taken, and the search goes on.
            if (vdrive_bam_allocate_sector(vdrive, block) && !in_use)
                return block;
        }
    }
    return std::nullopt;
}

/// The link goes last, so that a failure leaves the directory as it was.
dos_code_t add_in_new_sector(vdrive_t& vdrive, const std::vector<vdrive_slot_t>& slots,
                             const dir_entry_t& entry) {
    // Needs at least one slot, which the caller has checked. The last slot lies in the sector that
    // gets the new link.
    const block_t last = slots.back().block;
    sector_t last_data;
    if (!vdrive.read_block(last, last_data))
        return dos_drive_not_ready;
    // Allocated after the read above, so that a failed read has no mark to undo.
    const auto added = allocate_directory_block(vdrive, slots);
    if (!added)
        return dos_disk_full;

    // The seven entries behind the new one are zero and so unused. Storing entry 0 skips its first
    // two bytes, which keeps the link just set.
    sector_t added_data{};
    set_link(added_data, end_of_chain);
    entry.store(added_data, 0);
    set_link(last_data, *added);
    if (vdrive_bam_write_bam(vdrive) && vdrive.write_block(*added, added_data) &&
        vdrive.write_block(last, last_data))
        return dos_ok;
    // This corrects the map in memory; `end_file` writes the BAM after a failed attempt to enter a
    // file.
    vdrive_bam_free_sector(vdrive, *added);
    return dos_drive_not_ready;
}

} // namespace

vdrive_directory_t vdrive_dir_read(const vdrive_t& vdrive) {
    // A link back to the header is a loop like any other.
    std::set<block_t> visited(vdrive.format->bam_blocks.begin(), vdrive.format->bam_blocks.end());
    vdrive_directory_t directory;
    sector_t data;
    for (block_t block = vdrive.format->directory; !block.ends_chain(); block = get_link(data)) {
        // `insert` reports a block seen before, and then the read is skipped. A chain that goes
        // from A to B and back to A thus gives 16 slots and is marked as broken.
        directory.broken = !visited.insert(block).second || !vdrive.read_block(block, data);
        if (directory.broken)
            break;
        for (int index = 0; index < dir_entry_t::per_sector; ++index)
            directory.slots.push_back({block, index, dir_entry_t(data, index)});
    }
    return directory;
}

std::vector<vdrive_slot_t> vdrive_dir_find_slots(const vdrive_t& vdrive, std::string_view pattern,
                                                 std::optional<file_type_t> type) {
    std::vector<vdrive_slot_t> slots = vdrive_dir_read(vdrive).slots;
    std::erase_if(slots, [&](const vdrive_slot_t& slot) {
        const dir_entry_t& entry = slot.entry;
        // Scratched entries keep their names, so without the test for use they would turn up as
        // matches.
        return !entry.is_used() || !entry.matches(pattern) || (type && entry.type() != *type);
    });
    return slots;
}

bool vdrive_dir_write_slot(vdrive_t& vdrive, const vdrive_slot_t& slot) {
    sector_t data;
    if (!vdrive.read_block(slot.block, data))
        return false;
    slot.entry.store(data, slot.index);
    return vdrive.write_block(slot.block, data);
}

// Adding and removing write in the order that cannot leave a file on blocks marked as free.

dos_code_t vdrive_dir_add_entry(vdrive_t& vdrive, const dir_entry_t& entry) {
    const std::vector<vdrive_slot_t> slots = vdrive_dir_read(vdrive).slots;
    // No slots means that not even the first directory sector could be read, so there is nothing
    // to extend.
    if (slots.empty())
        return dos_drive_not_ready;
    // The first gap is filled, so a new file can appear between older ones in a listing.
    const auto unused =
        std::ranges::find_if_not(slots, &dir_entry_t::is_used, &vdrive_slot_t::entry);
    if (unused == slots.end())
        return add_in_new_sector(vdrive, slots, entry);
    const bool written = vdrive_bam_write_bam(vdrive) &&
                         vdrive_dir_write_slot(vdrive, {unused->block, unused->index, entry});
    return written ? dos_ok : dos_drive_not_ready;
}

// Takes the slot by value, so the caller's copy keeps its type byte.
bool vdrive_dir_remove_slot(vdrive_t& vdrive, vdrive_slot_t slot) {
    slot.entry.scratch();
    if (!vdrive_dir_write_slot(vdrive, slot))
        return false;
    // Scratching clears the type byte alone, so the starts of both chains can still be read from
    // the entry here.
    vdrive_bam_free_chain(vdrive, slot.entry.first_block());
    vdrive_bam_free_chain(vdrive, slot.entry.first_side_sector());
    return vdrive_bam_write_bam(vdrive);
}

bool vdrive_dir_match_wildcards(std::string_view name, std::string_view pattern) {
    for (; !pattern.empty(); pattern.remove_prefix(1), name.remove_prefix(1)) {
        // The star first stands for nothing, then takes one character and tries again. For "ABC"
        // and "A*C", the rest "C" fails against "BC", the star takes the B, and "C" matches.
        if (pattern[0] == '*')
            return vdrive_dir_match_wildcards(name, pattern.substr(1)) ||
                   (!name.empty() && vdrive_dir_match_wildcards(name.substr(1), pattern));
        // Decided before a backslash is removed, so that "\?" matches just a question mark. A
        // backslash at the very end of the pattern stands for itself.
        const bool any = pattern[0] == '?';
        if (pattern[0] == '\\' && pattern.size() > 1)
            pattern.remove_prefix(1);
        if (name.empty() || (!any && pattern[0] != name[0]))
            return false;
    }
    // With the pattern used up, the name must be too: "AB" does not match "ABC".
    return name.empty();
}
