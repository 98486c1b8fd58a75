// What the devices that write a file have in common.
#pragma once

#include "services/file.h"

#include <cstdint>
#include <span>
#include <string>

/// Creates the file that the device's argument names, or without one the file `default_name`.
file_ptr sound_file_create(const std::string& argument, const char* default_name);

/// Appends samples, low byte first.
bool sound_file_write(FILE* file, std::span<const int16_t> samples);

/// Closes the file, and logs an error unless it is `complete` and all of it reached the disk.
void sound_file_close(file_ptr file, bool complete = true);
