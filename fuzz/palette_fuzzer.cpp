// A damaged palette file.

#include "fuzz.h"
#include "video/palette.h"
#include "video/vicii/colors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz_write_input("colours.ypl", fuzz_input(data, size));
    // A fresh palette for each input, so that nothing one file loads carries over to the next.
    palette_t palette = palette_create(vic_ii_color_names);
    palette_load(path, palette);
    return 0;
}
