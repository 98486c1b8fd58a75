/*
 * Turns sectors into GCR and back, and finds them on a track by their syncs and headers. A new
 * sector is made as a decoded block, then encoded behind its header; a read goes from the header
 * to the next sync and decodes what follows. Changing a sector takes the same search and encodes a
 * new block over the old one. The coding works on groups of 4 bytes that become 5, so the length
 * of what is encoded or decoded must be a multiple of 4. Syncs are matched as whole 0xff bytes, so
 * blocks have to begin on a byte boundary.
 */
#include "media/image/gcr.h"

#include "services/bytes.h"

#include <algorithm>

namespace {

constexpr std::array<uint8_t, 16> code_of_nybble = {0x0a, 0x0b, 0x12, 0x13, 0x0e, 0x0f, 0x16, 0x17,
                                                    0x09, 0x19, 0x1a, 0x1b, 0x0d, 0x1d, 0x1e, 0x15};

constexpr std::array<uint8_t, 32> nybble_of_code = [] {
    std::array<uint8_t, 32> table{};
    for (uint8_t nybble = 0; nybble < 16; ++nybble)
        table[code_of_nybble[nybble]] = nybble;
    return table;
}();

constexpr uint8_t sync_byte = 0xff;
constexpr uint8_t gap_byte = 0x55;
constexpr uint8_t header_mark = 0x08;
constexpr uint8_t header_filler = 0x0f;

// Where the parts of a sector begin. The gaps take what is left.
constexpr size_t sync_size = 5;
constexpr size_t header_offset = sync_size;
// The header's 8 bytes take 10 in GCR, from 5 to 14, which leaves 9 gap bytes before this sync.
// The block's 260 bytes take 325, from 29 to 353, which leaves 6 at the end.
constexpr size_t data_sync_offset = 24;
constexpr size_t data_offset = data_sync_offset + sync_size;

/// A sync this far behind a header is no longer taken for that of its data.
constexpr size_t data_sync_reach = 500;

constexpr size_t group_bytes = 4;
constexpr size_t group_gcr_bytes = 5;

// Wraps each byte on its own, so a block may run over the end of the track and `position` may lie
// beyond it.
void encode(std::span<const uint8_t> bytes, std::span<uint8_t> ring, size_t position) {
    for (; !bytes.empty(); bytes = bytes.subspan(group_bytes)) {
        std::array<uint8_t, group_gcr_bytes> group;
        gcr_convert_4bytes_to_gcr(bytes.first<group_bytes>(), group);
        for (const uint8_t byte : group)
            ring[position++ % ring.size()] = byte;
    }
}

void decode(std::span<const uint8_t> ring, size_t position, std::span<uint8_t> bytes) {
    for (; !bytes.empty(); bytes = bytes.subspan(group_bytes)) {
        std::array<uint8_t, group_gcr_bytes> group;
        for (uint8_t& byte : group)
            byte = ring[position++ % ring.size()];
        gcr_convert_gcr_to_4bytes(group, bytes.first<group_bytes>());
    }
}

/// Returns the position, not yet wrapped, behind a sync; nothing if the whole track is one sync.
std::optional<size_t> skip_sync(std::span<const uint8_t> ring, size_t position) {
    // One revolution is enough to tell, and without this limit a track full of ones would keep the
    // search going for ever.
    for (size_t end = position + ring.size(); position < end; ++position)
        if (ring[position % ring.size()] != sync_byte)
            return position;
    return std::nullopt;
}

std::optional<size_t> find_data_block(std::span<const uint8_t> gcr, int track, int sector) {
    const auto header = gcr_find_sector_header(track, sector, gcr);
    return header ? gcr_find_sector_data(*header, gcr) : std::nullopt;
}

} // namespace

void gcr_convert_4bytes_to_gcr(std::span<const uint8_t, 4> bytes, std::span<uint8_t, 5> gcr) {
    uint64_t bits = 0;
    // Each byte adds 10 bits, high nybble first, so four of them fill the 40 bits of five GCR
    // bytes. The mark 0x08 becomes 01010 01001, which is why a header begins with 0x52.
    for (const uint8_t byte : bytes)
        bits = bits << 10 | code_of_nybble[byte >> 4] << 5 | code_of_nybble[byte & 0x0f];
    for (size_t i = gcr.size(); i-- > 0; bits >>= 8)
        gcr[i] = u8(bits);
}

void gcr_convert_gcr_to_4bytes(std::span<const uint8_t, 5> gcr, std::span<uint8_t, 4> bytes) {
    uint64_t bits = 0;
    for (const uint8_t byte : gcr)
        bits = bits << 8 | byte;
    for (size_t i = bytes.size(); i-- > 0; bits >>= 10)
        bytes[i] = u8(nybble_of_code[bits >> 5 & 0x1f] << 4 | nybble_of_code[bits & 0x1f]);
}

gcr_block_t gcr_make_block(const sector_t& data) {
    // Everything behind the mark starts as zero. The checksum at index 257 relies on that, as it
    // is built up in place by XOR, and the last two bytes simply stay so.
    gcr_block_t block{gcr_data_mark};
    std::ranges::copy(data, block.begin() + 1);
    for (const uint8_t byte : data)
        block[1 + sector_size] ^= byte;
    return block;
}

void gcr_convert_sector_to_gcr(const gcr_block_t& block, std::span<uint8_t> gcr, int track,
                               int sector, uint8_t id1, uint8_t id2) {
    const uint8_t checksum = u8(track ^ sector ^ id1 ^ id2);
    const uint8_t header[] = {header_mark, checksum, u8(sector),    u8(track),
                              id2,         id1,      header_filler, header_filler};

    // The gap goes over the whole sector first and the parts are laid on top, so this must stay
    // ahead of the other steps.
    std::ranges::fill(gcr.first(gcr_sector_size), gap_byte);
    std::ranges::fill(gcr.first(sync_size), sync_byte);
    encode(header, gcr, header_offset);
    std::ranges::fill(gcr.subspan(data_sync_offset, sync_size), sync_byte);
    encode(block, gcr, data_offset);
}

gcr_block_t gcr_convert_gcr_to_sector(size_t position, std::span<const uint8_t> gcr) {
    gcr_block_t block;
    decode(gcr, position, block);
    return block;
}

std::optional<size_t> gcr_find_sector_header(int track, int sector, std::span<const uint8_t> gcr) {
    for (size_t position = 0; position < gcr.size();) {
        if (gcr[position] != sync_byte) {
            ++position;
            continue;
        }
        const auto start = skip_sync(gcr, position);
        if (!start)
            break;
        // The first group holds the mark, checksum, sector and track, which is enough to name the
        // sector. The ids come in the second group and play no part in the search.
        std::array<uint8_t, group_bytes> header;
        decode(gcr, *start, header);
        // This may pass the end of the track. With 7692 bytes and a sync from 7690 to 2, the start
        // is 7695 and this gives 7700, which the caller gets as 8. If the header is another
        // sector's, the loop ends here.
        position = *start + group_gcr_bytes;
        if (header[0] == header_mark && header[2] == sector && header[3] == track)
            return position % gcr.size();
    }
    return std::nullopt;
}

std::optional<size_t> gcr_find_sector_data(size_t position, std::span<const uint8_t> gcr) {
    for (const size_t end = position + data_sync_reach; position < end; ++position) {
        if (gcr[position % gcr.size()] == sync_byte) {
            const auto start = skip_sync(gcr, position);
            return start ? std::optional(*start % gcr.size()) : std::nullopt;
        }
    }
    return std::nullopt;
}

bool gcr_read_sector(std::span<const uint8_t> gcr, sector_t& data, int track, int sector) {
    const auto position = find_data_block(gcr, track, sector);
    if (!position)
        return false;
    const gcr_block_t block = gcr_convert_gcr_to_sector(*position, gcr);
    // A sector without a data block leads on to the sync of the next header, whose mark is refused
    // here.
    if (block[0] != gcr_data_mark)
        return false;
    std::copy_n(block.begin() + 1, data.size(), data.begin());
    return true;
}

bool gcr_write_sector(std::span<uint8_t> gcr, const sector_t& data, int track, int sector) {
    const auto position = find_data_block(gcr, track, sector);
    if (position)
        encode(gcr_make_block(data), gcr, *position);
    return position.has_value();
}
