// Writes the palette files into the folder given as its argument. Each is the VIC-II's video signal
// as a differently adjusted screen shows it.
#include "video/vicii/colors.h"

#include <cstdio>
#include <string>

namespace {

struct named_screen_t {
    const char* name;
    vic_ii_screen_t screen;
};

constexpr named_screen_t screens[] = {
    {"default", {}},
    {"bright", {.saturation = 1.1, .gamma = 0.85}},
    {"soft", {.black_level = 0.08, .white_level = 0.92, .saturation = 0.7}},
    {"vivid", {.saturation = 1.6}},
    {"green", {.saturation = 0.0, .gamma = 1.0, .phosphor = {0.25, 1.0, 0.3}}},
    {"mono", {.saturation = 0.0}},
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("Usage: make_palettes FOLDER\n", stderr);
        return 1;
    }
    for (const auto& [name, screen] : screens) {
        const std::string file_name = std::string(argv[1]) + "/" + name + ".ypl";
        if (!palette_save(file_name, vic_ii_compute_palette(screen))) {
            std::perror(file_name.c_str());
            return 1;
        }
    }
    return 0;
}
