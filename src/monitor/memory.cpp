/*
 * Shows, searches and changes memory over a range that `mon_resolve_range` makes from the given
 * bounds; if it gives none, the command does nothing more. The displays share `show_range`: they
 * pass it a function that prints one piece, and it counts the bytes, asks between pieces whether
 * the output was stopped, and moves the dot. The other commands do not set the dot and work
 * through their range in one go.
 */
#include "monitor/memory.h"

#include "monitor/output.h"
#include "services/charset.h"
#include "services/util.h"

#include <algorithm>
#include <string>

namespace {

struct layout_t {
    // Goes to `mon_resolve_range` with the bounds. In hexadecimal, 128 bytes make 8 lines of 16.
    int default_length;
    int per_line;
    // The characters that one byte takes, without the extra blank before each fourth hexadecimal
    // one.
    int item_width;
};

/// The rows are in the order of `mon_radix_t`.
constexpr layout_t number_layouts[] = {{128, 16, 3}, {80, 8, 4}, {40, 8, 4}, {24, 3, 9}};
constexpr layout_t text_layout = {128, 40, 1};

std::string format_item(mon_radix_t radix, uint8_t byte, int position) {
    switch (radix) {
    case MON_RADIX_HEXADECIMAL: return util_format("%s%02x ", position % 4 == 0 ? " " : "", byte);
    case MON_RADIX_DECIMAL: return util_format("%3d ", byte);
    case MON_RADIX_OCTAL: return util_format("%03o ", byte);
    case MON_RADIX_BINARY: return mon_bits(byte, 8) + ' ';
    }
    return "";
}

void print_line(mon_address_t address, const std::string& text) {
    // The text is an argument and not part of the format, so a `%` in it prints as it is.
    mon_print(">%s:%04x %s\n", mon_space_name(address.space), address.location, text.c_str());
}

/// Shows a range piece by piece. `show_piece` gets an address and the number of bytes that are
/// left, and returns how many it has shown.
template <typename ShowPiece>
void show_range(const mon_bounds_t& bounds, int default_length, ShowPiece show_piece) {
    const std::optional<mon_range_t> range = mon_resolve_range(bounds, default_length);
    if (!range)
        return;
    int shown = 0;
    // The first piece is shown even if the output is already stopped.
    do {
        shown += show_piece(range->start + shown, range->length - shown);
    } while (shown < range->length && !mon_output_stopped());
    // Counts what was shown, not what was asked for, so a display that was cut short can be
    // continued from where it broke off.
    mon_set_dot(range->start + shown);
}

} // namespace

void mon_show_memory(mon_radix_t radix, const mon_bounds_t& bounds) {
    const layout_t& layout = number_layouts[radix];
    show_range(bounds, layout.default_length, [&](mon_address_t address, int left) {
        const int count = std::min(left, layout.per_line);
        std::string line;
        for (int i = 0; i < count; ++i)
            line += format_item(radix, mon_read_byte(address + i), i);
        // Fills up a short line before the ASCII part: 3 decimal bytes get (8 - 3) * 4 + 2 = 22
        // blanks, a full line just 2.
        line.append((layout.per_line - count) * layout.item_width + 2, ' ');
        for (const uint8_t byte : mon_read_bytes(address, count))
            line += byte >= ' ' && byte <= '~' ? static_cast<char>(byte) : '.';
        print_line(address, line);
        return count;
    });
}

void mon_show_text(const mon_bounds_t& bounds) {
    show_range(bounds, text_layout.default_length, [](mon_address_t address, int /*left*/) {
        std::string line;
        for (const uint8_t byte : mon_read_bytes(address, text_layout.per_line))
            line += charset_petscii_to_ascii(byte, false);
        print_line(address, line);
        // Lines are whole even at the end of the range: 128 bytes make 4 lines, and the dot moves
        // on by 160.
        return text_layout.per_line;
    });
}

// One piece is a whole picture: 24 bits by 21 rows take 3 bytes a row, 63 in all. A longer range
// gives further pictures. `bits_per_row` must be at least 8, or `shown` would never grow.
void mon_show_bits(const mon_bounds_t& bounds, int bits_per_row, int rows) {
    const int row_length = bits_per_row / 8;
    show_range(bounds, rows * row_length, [&](mon_address_t address, int /*left*/) {
        int shown = 0;
        do {
            std::string line;
            for (const uint8_t byte : mon_read_bytes(address + shown, row_length))
                line += mon_bits(byte, 8, '.', '*');
            print_line(address + shown, line);
            shown += row_length;
        } while (shown < rows * row_length && !mon_output_stopped());
        mon_print("\n");
        // Fewer bytes than a picture holds if the output was stopped between two rows, so the dot
        // still follows the last row drawn.
        return shown;
    });
}

void mon_show_io() {
    const auto show = [](uint16_t first, uint16_t last) {
        mon_show_memory(MON_RADIX_HEXADECIMAL, {mon_address_t{MEMSPACE_COMPUTER, first},
                                                mon_address_t{MEMSPACE_COMPUTER, last}});
    };
    // Each block is a display of its own that moves the dot, so the order here decides where it
    // ends up.
    show(0xD000, 0xD02E); // VIC-II
    show(0xDC00, 0xDC0F); // CIA 1
    show(0xDD00, 0xDD0F); // CIA 2
    show(0xD400, 0xD41F); // SID
}

void mon_compare(const mon_bounds_t& bounds, mon_address_t other) {
    const std::optional<mon_range_t> range = mon_resolve_range(bounds);
    if (!range)
        return;
    for (int i = 0; i < range->length; ++i) {
        const mon_address_t left = range->start + i;
        const mon_address_t right = other + i;
        const uint8_t left_byte = mon_read_byte(left);
        const uint8_t right_byte = mon_read_byte(right);
        if (left_byte != right_byte)
            mon_print("$%04x $%04x: %02x %02x\n", left.location, right.location, left_byte,
                      right_byte);
    }
}

void mon_hunt(const mon_bounds_t& bounds, std::span<const uint8_t> data) {
    const std::optional<mon_range_t> range = mon_resolve_range(bounds);
    if (!range)
        return;
    // The last place where the data still fits: 3 bytes in a range of 16 can start at offsets 0 to
    // 13. The cast keeps the subtraction signed, so data longer than the range gives a negative
    // number.
    const int last_offset = range->length - static_cast<int>(data.size());
    if (last_offset < 0) {
        mon_print("Invalid range.\n");
        return;
    }
    const std::vector<uint8_t> memory = mon_read_bytes(range->start, range->length);
    for (int offset = 0; offset <= last_offset; ++offset) {
        if (std::equal(data.begin(), data.end(), memory.begin() + offset))
            mon_print("%04x\n", (range->start + offset).location);
    }
}

void mon_fill(const mon_bounds_t& bounds, std::span<const uint8_t> data) {
    if (const auto range = mon_resolve_range(bounds)) {
        // The data starts over when it runs out, and its last round may be cut: 3 bytes over a
        // range of 5 are written as 0, 1, 2, 0, 1.
        for (int i = 0; i < range->length; ++i)
            mon_write_byte(range->start + i, data[i % data.size()]);
    }
}

// The whole range is read into a buffer before the first byte is written, so an overlapping
// destination cannot spoil bytes that are still to be copied.
void mon_move(const mon_bounds_t& bounds, mon_address_t destination) {
    if (const auto range = mon_resolve_range(bounds))
        mon_write_bytes(destination, mon_read_bytes(range->start, range->length));
}
