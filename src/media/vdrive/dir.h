// The directory of the virtual drive: a chain of sectors with eight entries each.
#pragma once

#include "media/vdrive/vdrive.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// A copy of a directory entry, and the place that it came from.
struct vdrive_slot_t {
    block_t block;
    int index = 0;
    dir_entry_t entry;
};

struct vdrive_directory_t {
    /// Every entry, used or not.
    std::vector<vdrive_slot_t> slots;
    /// The chain looped or led to a sector that cannot be read; `slots` has what came before.
    bool broken = false;
};

vdrive_directory_t vdrive_dir_read(const vdrive_t& vdrive);

/// Returns the files that match a pattern, and a type if one is given, in directory order.
std::vector<vdrive_slot_t> vdrive_dir_find_slots(const vdrive_t& vdrive, std::string_view pattern,
                                                 std::optional<file_type_t> type = std::nullopt);

/// Writes an entry back to its place.
bool vdrive_dir_write_slot(vdrive_t& vdrive, const vdrive_slot_t& slot);

/// Writes the BAM and enters a file, adding a sector to the directory if it has to.
dos_code_t vdrive_dir_add_entry(vdrive_t& vdrive, const dir_entry_t& entry);

/// Scratches a file: frees its entry and its blocks, and writes both changes.
bool vdrive_dir_remove_slot(vdrive_t& vdrive, vdrive_slot_t slot);

/// Returns the BASIC program that LOAD"$" delivers, or nothing if it would be too long.
std::optional<std::string> vdrive_dir_create_directory(const vdrive_t& vdrive,
                                                       std::string_view pattern,
                                                       std::optional<file_type_t> type);

/// Matches a name by the host's rules rather than the DOS's: "?" is any one character, "*" is any
/// run of them, and a backslash makes the next character stand for itself.
bool vdrive_dir_match_wildcards(std::string_view name, std::string_view pattern);
