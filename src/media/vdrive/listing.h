// What the directory listings of all drives have in common. A listing is a BASIC program, made to
// be loaded and shown with LIST.
#pragma once

#include "media/bus/serial.h"

#include <cstddef>
#include <cstdint>
#include <string>

/// This is where BASIC starts on the PET, for which the format was made.
constexpr int listing_load_address = 0x0401;

/// The characters behind the line number in a file's line.
constexpr size_t listing_text_width = 27;

constexpr char reverse_on = 0x12;

/// Returns an address or a line number as a program stores it.
inline std::string basic_word(int value) {
    return {static_cast<char>(value), static_cast<char>(value >> 8)};
}

/// A channel that delivers a listing.
struct listing_t {
    std::string program;
    size_t position = 0;

    int read(uint8_t& byte) {
        if (position == program.size())
            return serial_end_of_file(byte);
        byte = static_cast<uint8_t>(program[position++]);
        return serial_ok;
    }
};
