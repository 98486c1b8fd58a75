// Eight neighbouring pixels of one byte each, handled as one machine word. Graphics and sprites are
// drawn an octet at a time, choosing between colours with masks in place of branches.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

using octet_t = uint64_t;

inline constexpr octet_t octet_all = ~octet_t{0};

/// Returns eight pixels of one colour.
constexpr octet_t octet_of(int color) {
    return static_cast<uint8_t>(color) * (octet_all / 0xff);
}

/// For each pattern, the mask of the pixels whose bit is set. Bit 7 is the leftmost pixel.
inline constexpr auto octet_masks = [] {
    std::array<octet_t, 256> masks{};
    for (unsigned pattern = 0; pattern < masks.size(); ++pattern) {
        std::array<uint8_t, sizeof(octet_t)> pixels{};
        for (unsigned pixel = 0; pixel < pixels.size(); ++pixel)
            pixels[pixel] = (pattern << pixel & 0x80) ? 0xff : 0;
        masks[pattern] = std::bit_cast<octet_t>(pixels);
    }
    return masks;
}();

/// Returns `set` in the pixels of the mask and `clear` in the others.
constexpr octet_t octet_select(octet_t mask, octet_t set, octet_t clear) {
    return clear ^ ((set ^ clear) & mask);
}
