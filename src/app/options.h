// The main program's own setting and options.
#pragma once

#include <array>
#include <optional>
#include <string>

struct main_options_t {
    std::optional<std::string> autostart_image_name;
    std::array<std::optional<std::string>, 4> startup_disk_image_names; ///< Units 8 to 11.
    std::optional<std::string> startup_tape_image_name;
    int do_core_dump = 0;
};

extern main_options_t main_options;

bool main_init_resources();
bool main_init_cmdline_options();
