// Tape images for tests, and a program to put on any medium.
#pragma once

#include <string>
#include <vector>

#include "support/scratch.h"

struct tape_file_t {
    std::string name;
    /// Begins with the load address.
    bytes_t contents;
};

/// A T64 archive. A file without contents stands for a free record.
bytes_t t64_image(const std::vector<tape_file_t>& files);

/// A TAP image of these pulse bytes, whose header gives no length.
bytes_t tap_image(uint8_t version, const bytes_t& pulses);

/// The pulses that the kernal's SAVE writes for a program.
bytes_t kernal_tape_pulses(const tape_file_t& file);

/// Where `marking_program` leaves its mark: a byte that no kernal uses.
constexpr uint16_t program_mark_address = 0xCF00;

/// A BASIC program, with its load address, whose one SYS stores `mark`.
bytes_t marking_program(uint8_t mark);
