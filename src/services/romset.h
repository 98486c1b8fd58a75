// ROM sets: named lists of the settings that choose ROM images, one to a file or many in an
// archive.
#pragma once

#include <span>
#include <string>
#include <vector>

enum class romset_load_result_t { ok, invalid_lines, cannot_open };

/// Applies the "Name=value" lines of a system file.
romset_load_result_t romset_load(const std::string& file_name);

/// Writes the named settings' present values as such a file.
bool romset_dump(const std::string& file_name, std::span<const std::string> settings);

struct romset_item_t {
    std::string name;
    std::vector<std::string> entries; ///< "Name=value" lines.
};

/// In a file, each item is its name, a line "{", its entries and a line "}".
using romset_archive_t = std::vector<romset_item_t>;

/// Adds a file's items, in place of those of the same name, and may select the first of them.
bool romset_archive_load(romset_archive_t& archive, const std::string& file_name,
                         bool select_first);

bool romset_archive_save(const romset_archive_t& archive, const std::string& file_name);
bool romset_archive_item_save(const romset_archive_t& archive, const std::string& file_name,
                              const std::string& item);

/// Applies an item's entries, skipping those that name no setting. False if there is no such item.
bool romset_archive_item_select(const romset_archive_t& archive, const std::string& item);

/// Makes or replaces an item from the named settings' present values.
void romset_archive_item_create(romset_archive_t& archive, const std::string& item,
                                std::span<const std::string> settings);

bool romset_archive_delete_item(romset_archive_t& archive, const std::string& item);
