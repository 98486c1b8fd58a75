// TAP images: the tape's signal, as the time from each pulse to the next. A byte counts that time
// in units of 8 cycles. A zero byte stands for a longer pause, whose exact length follows it in
// three bytes from version 1 on.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "services/zfile.h"

struct tap_t {
    std::string file_name;
    zfile_ptr stream;
    bool read_only = false;
    uint8_t version = 0;
    std::vector<uint8_t> data; ///< Everything behind the header.
    size_t position = 0;       ///< The place in `data` that is under the head.
};

/// Opens an image for recording if it may be written, and else for playing only.
std::optional<tap_t> tap_open(const std::string& path);

/// Takes the byte under the head, or nothing at the end of the tape.
std::optional<uint8_t> tap_read_byte(tap_t& tap);

/// Records bytes under the head. The file is complete and up to date after every call.
bool tap_write(tap_t& tap, std::span<const uint8_t> bytes);
