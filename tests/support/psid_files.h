// PSID files, made to order.
#pragma once

#include "support/scratch.h"

#include <cstdint>
#include <string>

struct psid_header_t {
    uint16_t version = 2;
    uint16_t load_address = 0;
    uint16_t init_address = 0;
    uint16_t play_address = 0;
    uint16_t songs = 5;
    uint16_t start_song = 2;
    uint16_t speed = 0;
    std::string name = "Name";
};

/// Puts a header before the data. The author is "Author", and the release "Released".
bytes_t make_psid(const psid_header_t& header, const bytes_t& data);
