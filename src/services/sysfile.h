// System files (ROM images and palettes), found by name along the search path that the setting
// "Directory" gives. In that setting "$$" stands for the machine's default list.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "services/file.h"

void sysfile_init(const std::string& machine_name);
bool sysfile_init_resources();
bool sysfile_init_cmdline_options();

/// The full name of the first readable file called `name` in the ';'-separated folders of `path`.
/// A name with a '/' in it is not searched for, but only made absolute.
std::optional<std::string> find_file_in_path(const std::string& name, const std::string& path);

/// The full name of a readable system file.
std::optional<std::string> sysfile_locate(const std::string& name);

struct sysfile_t {
    file_ptr stream;
    std::string full_name;
};

std::optional<sysfile_t> sysfile_open(const std::string& name);

/// Loads a ROM image of at least `min_size` bytes and returns its size. A file shorter than the
/// buffer goes to its end, a load address is skipped and a longer file is cut. After a failure the
/// buffer is as it was.
std::optional<size_t> sysfile_load(const std::string& name, std::span<uint8_t> buffer,
                                   size_t min_size);
