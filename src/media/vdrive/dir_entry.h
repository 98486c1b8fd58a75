// One of the eight entries of a directory sector.
#pragma once

#include "media/vdrive/block.h"
#include "media/vdrive/dos.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

/// Names on a disk are filled up with shifted blanks.
constexpr char name_padding = '\xa0';

class dir_entry_t {
public:
    static constexpr int per_sector = 8;

    /// Makes an unused entry.
    dir_entry_t() = default;
    dir_entry_t(const sector_t& sector, int index);

    /// Leaves the first two bytes alone, which in entry 0 are the sector's link.
    void store(sector_t& sector, int index) const;

    bool is_used() const;
    bool is_closed() const;
    bool is_locked() const;
    file_type_t type() const;
    /// Returns the type as a listing shows it: "*PRG " if not closed, " PRG<" if locked.
    std::string type_text() const;
    /// Returns all 16 bytes, padding included.
    std::string padded_name() const;
    block_t first_block() const;
    block_t first_side_sector() const;
    int block_count() const;

    /// In a pattern "?" stands for any character and "*" for the rest of the name.
    bool matches(std::string_view pattern) const;

    void set_type(file_type_t type);
    void set_name(std::string_view name);
    /// Gives the entry of a file that has been written its blocks.
    void set_blocks(block_t first, int blocks);
    /// Marks the file as whole. A listing shows a file without this mark as "*PRG", and validating
    /// the disk removes it.
    void close();
    /// Frees the entry. The other fields stay, so that a disk editor can bring the file back.
    void scratch();

private:
    std::array<uint8_t, sector_size / per_sector> bytes{};
};
