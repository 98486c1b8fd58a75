// A palette gives each colour number of a video chip its look on the host. Palette files (.ypl) are
// text: one line of four hexadecimal numbers for each colour, and comment lines that begin with #.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct palette_entry_t {
    std::string name;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    /// The colour's brightness on a display of two tones, 0 to 15.
    uint8_t dither = 0;

    bool operator==(const palette_entry_t&) const = default;
};

struct palette_t {
    std::vector<palette_entry_t> entries;

    bool operator==(const palette_t&) const = default;
};

/// Returns a palette with one black entry for each name.
palette_t palette_create(std::span<const char* const> names);

/// Sets one entry's colour and keeps its name. Fails when there is no such entry.
bool palette_set_entry(palette_t& palette, int index, uint8_t red, uint8_t green, uint8_t blue,
                       uint8_t dither);

/// Copies the colours but not the names. Fails when the palettes differ in size.
bool palette_copy(palette_t& destination, const palette_t& source);

/// Fills the palette's colours from a file on the system-file search path, whose name may lack its
/// extension. The file must hold exactly as many colours; a failure leaves the palette as it was.
bool palette_load(const std::string& file_name, palette_t& palette);

/// Writes a palette file, replacing one of that name.
bool palette_save(const std::string& file_name, const palette_t& palette);
