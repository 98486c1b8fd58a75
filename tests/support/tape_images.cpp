/*
 * Builds tape images in memory, either as an archive of files or as a row of pulse lengths. For
 * pulses, a file becomes a header block and a data block, each block becomes a leader and two
 * copies of its bytes, and tap_image can wrap the result. A file's first two bytes are its load
 * address, which goes into the header or record and is left out of the data.
 */
#include "support/tape_images.h"

#include <bit>

#include "services/bytes.h"
#include "services/util.h"

namespace {

constexpr uint8_t short_pulse = 0x30;
constexpr uint8_t medium_pulse = 0x42;
constexpr uint8_t long_pulse = 0x56;

void append(bytes_t& to, std::span<const uint8_t> bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

void append_text(bytes_t& to, std::string text, size_t length, char pad) {
    text.resize(length, pad);
    append(to, util_as_bytes(text));
}

// The start and the end address, as both formats hold them.
bytes_t addresses_of(const tape_file_t& file) {
    // The end is one past the last byte: 20 bytes of contents that load at 0x0801 hold 18 bytes of
    // data and end at 0x0813.
    const size_t end = get_le16(file.contents, 0) + file.contents.size() - 2;
    return {file.contents[0], file.contents[1], lo(end), hi(end)};
}

// A marker, eight bits from the lowest on, and odd parity.
void append_byte_pulses(bytes_t& pulses, uint8_t byte) {
    append(pulses, bytes_t{long_pulse, medium_pulse});
    // Bit 8 is set if the byte has an even number of ones, so that the nine bits together have an
    // odd number: 0x03 becomes 0x103, and 0x01 stays 0x001.
    const int bits = byte | (std::popcount(byte) % 2 == 0) << 8;
    for (int bit = 0; bit < 9; ++bit) {
        append(pulses, bits >> bit & 1 ? bytes_t{medium_pulse, short_pulse}
                                       : bytes_t{short_pulse, medium_pulse});
    }
}

// Every block is written twice, each time after a countdown and with a checksum.
void append_block_pulses(bytes_t& pulses, size_t leader, std::span<const uint8_t> block) {
    append(pulses, bytes_t(leader, short_pulse));
    // The countdown runs from 0x89 to 0x81 before the first copy and from 0x09 to 0x01 before the
    // second, which tells the copies apart. The leader comes only once, before both.
    for (const int first_copy : {0x80, 0}) {
        for (int count = 9; count > 0; --count)
            append_byte_pulses(pulses, u8(first_copy | count));
        uint8_t checksum = 0;
        for (const uint8_t byte : block) {
            append_byte_pulses(pulses, byte);
            checksum ^= byte;
        }
        // The checksum is the exclusive or of the block's bytes alone, without the countdown.
        append_byte_pulses(pulses, checksum);
        pulses.push_back(long_pulse);
        append(pulses, bytes_t(80, short_pulse));
    }
}

} // namespace

bytes_t t64_image(const std::vector<tape_file_t>& files) {
    bytes_t image;
    append_text(image, "C64S tape image file", 32, 0);
    append(image, bytes_t{0, 1, u8(files.size()), 0, u8(files.size()), 0, 0, 0});
    append_text(image, "TEST TAPE", 24, ' ');
    bytes_t data;
    for (const tape_file_t& file : files) {
        if (file.contents.empty()) {
            // A free record still takes its 32 bytes, as the offsets below count a record for
            // every file.
            append(image, bytes_t(32));
            continue;
        }
        // The data follows a header of 64 bytes and all the records: with two files, the first
        // one's data starts at 64 + 2 * 32 = 128.
        const size_t offset = 64 + 32 * files.size() + data.size();
        append(image, bytes_t{1, 0x82});
        append(image, addresses_of(file));
        append(image, bytes_t{0, 0, lo(offset), hi(offset), u8(offset >> 16), 0, 0, 0, 0, 0});
        append_text(image, file.name, 16, ' ');
        append(data, std::span(file.contents).subspan(2));
    }
    append(image, data);
    return image;
}

bytes_t tap_image(uint8_t version, const bytes_t& pulses) {
    bytes_t image;
    // The version is byte 12, behind the 12 letters, and must be added as a counted character,
    // since version 0 would end a C string. The padding to 20 bytes leaves the length at 0.
    append_text(image, "C64-TAPE-RAW" + std::string(1, static_cast<char>(version)), 20, 0);
    append(image, pulses);
    return image;
}

bytes_t kernal_tape_pulses(const tape_file_t& file) {
    constexpr uint8_t basic_program = 1;
    bytes_t header{basic_program};
    append(header, addresses_of(file));
    // The type, the addresses and the padded name make 1 + 4 + 187 = 192 bytes.
    append_text(header, file.name, 187, ' ');
    bytes_t pulses;
    append_block_pulses(pulses, 0x6A00, header);
    append_block_pulses(pulses, 0x1500, std::span(file.contents).subspan(2));
    return pulses;
}

bytes_t marking_program(uint8_t mark) {
    // From 0x0801 on, the BASIC line and the end mark take 12 bytes, so the machine code starts at
    // 0x080D, which is 2061.
    bytes_t program{0x01, 0x08, 0x0B, 0x08, 10, 0, 0x9E, '2', '0', '6', '1', 0, 0, 0}; // 10 SYS2061
    append(program, bytes_t{0xA9, mark});                                              // lda #mark
    append(program, bytes_t{0x8D, lo(program_mark_address), hi(program_mark_address)}); // sta
    program.push_back(0x60);                                                            // rts
    return program;
}
