// Blocks, as the DOS calls sectors, and the chains that files and the directory make of them. The
// first two bytes of a block name the next one. In a file's last block the track is 0, and the
// sector byte is the index of the last byte that counts.
#pragma once

#include "media/image/geometry.h"
#include "services/bytes.h"

#include <compare>

struct block_t {
    int track = 0;
    int sector = 0;

    bool ends_chain() const { return track == 0; }
    auto operator<=>(const block_t&) const = default;
};

constexpr int first_data_byte = 2;

/// The link of a last block that is used in full.
constexpr block_t end_of_chain = {0, 0xff};

constexpr block_t get_link(const sector_t& data) {
    return {data[0], data[1]};
}

constexpr void set_link(sector_t& data, block_t next) {
    data[0] = u8(next.track);
    data[1] = u8(next.sector);
}
