/*
 * Gives access to the fields of one 32-byte directory entry. The object holds the raw bytes and
 * decodes them on request, so bytes that no method knows about survive being loaded and stored.
 * Setters change this copy alone; `store` puts it into a sector buffer, and writing that buffer to
 * the disk is up to the caller.
 */
#include "media/vdrive/dir_entry.h"

#include "services/bytes.h"

#include <algorithm>

namespace {

// The offsets count from the start of the entry, including the two bytes that `store` leaves out.
constexpr int type_offset = 2;
constexpr int first_block_offset = 3;
constexpr int name_offset = 5;
constexpr int side_sector_offset = 21;
constexpr int block_count_offset = 30;

// The type byte combines three things: 0xC2 is a closed and locked file of type 2, a PRG.
constexpr uint8_t type_bits = 0x07;
constexpr uint8_t locked_bit = 0x40;
constexpr uint8_t closed_bit = 0x80;

} // namespace

// The index runs from 0 to 7 and is not checked; entry 3 is bytes 96 to 127 of the sector.
dir_entry_t::dir_entry_t(const sector_t& sector, int index) {
    std::copy_n(sector.begin() + index * bytes.size(), bytes.size(), bytes.begin());
}

void dir_entry_t::store(sector_t& sector, int index) const {
    std::copy(bytes.begin() + type_offset, bytes.end(),
              sector.begin() + index * bytes.size() + type_offset);
}

bool dir_entry_t::is_used() const {
    // The whole byte counts, not just the type bits: 0x80 is a closed DEL file and in use, while
    // 0x00 is a free entry.
    return bytes[type_offset] != 0;
}

bool dir_entry_t::is_closed() const {
    return bytes[type_offset] & closed_bit;
}

bool dir_entry_t::is_locked() const {
    return bytes[type_offset] & locked_bit;
}

file_type_t dir_entry_t::type() const {
    // The mask lets through 0 to 7, though the enumeration names 0 to 4. `dos_file_type_name` has
    // a text for each of the eight.
    return static_cast<file_type_t>(bytes[type_offset] & type_bits);
}

std::string dir_entry_t::type_text() const {
    return std::string(is_closed() ? " " : "*") + dos_file_type_name(type()) +
           (is_locked() ? '<' : ' ');
}

std::string dir_entry_t::padded_name() const {
    return {bytes.begin() + name_offset, bytes.begin() + name_offset + max_file_name_length};
}

block_t dir_entry_t::first_block() const {
    return {bytes[first_block_offset], bytes[first_block_offset + 1]};
}

block_t dir_entry_t::first_side_sector() const {
    return {bytes[side_sector_offset], bytes[side_sector_offset + 1]};
}

int dir_entry_t::block_count() const {
    return get_le16(bytes, block_count_offset);
}

bool dir_entry_t::matches(std::string_view pattern) const {
    for (size_t i = 0; i < max_file_name_length; ++i) {
        const uint8_t byte = bytes[name_offset + i];
        if (i == pattern.size())
            return byte == u8(name_padding);
        if (pattern[i] == '*')
            return true;
        if (pattern[i] != '?' && u8(pattern[i]) != byte)
            return false;
    }
    // Characters of the pattern beyond the sixteenth are not compared, in line with `set_name`,
    // which cuts names to that length.
    return true;
}

void dir_entry_t::set_type(file_type_t type) {
    // The closed and locked bits are kept: turning a PRG with 0x82 into a SEQ gives 0x81.
    bytes[type_offset] = u8((bytes[type_offset] & ~type_bits) | static_cast<uint8_t>(type));
}

void dir_entry_t::set_name(std::string_view name) {
    for (size_t i = 0; i < max_file_name_length; ++i)
        bytes[name_offset + i] = u8(i < name.size() ? name[i] : name_padding);
}

void dir_entry_t::set_blocks(block_t first, int blocks) {
    bytes[first_block_offset] = u8(first.track);
    bytes[first_block_offset + 1] = u8(first.sector);
    // The count is stored low byte first, so 300 blocks become 0x2C, 0x01.
    put_le16(bytes, block_count_offset, u16(blocks));
}

void dir_entry_t::close() {
    bytes[type_offset] |= closed_bit;
}

void dir_entry_t::scratch() {
    // This clears the closed and locked bits too, not just the type.
    bytes[type_offset] = 0;
}
