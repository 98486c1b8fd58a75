// The picture that the raster layer draws and the front end's canvas shows: one byte for each host
// pixel, which is the index of its colour in the palette.
#pragma once

#include <cstdint>
#include <vector>

struct frame_buffer_t {
    int width = 0;
    int height = 0;
    /// The pixels, row after row without padding.
    std::vector<uint8_t> data;
};
