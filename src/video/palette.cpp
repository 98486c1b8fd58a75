/*
 * Creates, edits, copies and writes palettes as plain values, keeping no state between calls.
 * Copying goes through the bounds-checked setter, so the destination keeps its own names.
 */
#include "video/palette.h"

#include <cstdio>

palette_t palette_create(std::span<const char* const> names) {
    palette_t palette;
    for (const char* name : names)
        palette.entries.push_back({.name = name});
    return palette;
}

bool palette_set_entry(palette_t& palette, int index, uint8_t red, uint8_t green, uint8_t blue,
                       uint8_t dither) {
    if (index < 0 || index >= std::ssize(palette.entries))
        return false;
    palette_entry_t& entry = palette.entries[index];
    entry.red = red;
    entry.green = green;
    entry.blue = blue;
    entry.dither = dither;
    return true;
}

bool palette_copy(palette_t& destination, const palette_t& source) {
    if (destination.entries.size() != source.entries.size())
        return false;
    // The sizes are equal here, so the setter's index check cannot fail and its result can be
    // ignored.
    for (int index = 0; const palette_entry_t& entry : source.entries)
        palette_set_entry(destination, index++, entry.red, entry.green, entry.blue, entry.dither);
    return true;
}

// The build's palette maker has this file but none of the services.
bool palette_save(const std::string& file_name, const palette_t& palette) {
    FILE* const stream = std::fopen(file_name.c_str(), "w");
    if (!stream)
        return false;
    std::fputs("#\n# YARL Palette file\n#\n# Syntax:\n# Red Green Blue Dither\n#\n\n", stream);
    for (const palette_entry_t& entry : palette.entries)
        std::fprintf(stream, "# %s\n%02X %02X %02X %01X\n\n", entry.name.c_str(), entry.red,
                     entry.green, entry.blue, entry.dither);
    // The error flag has to be read before `fclose`, which ends the stream's life. Output is
    // buffered, so a full disk may show only in the result of `fclose`.
    const bool written = !std::ferror(stream);
    return std::fclose(stream) == 0 && written;
}
