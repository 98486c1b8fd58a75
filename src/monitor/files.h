// The commands that move memory to and from files of the host.

#pragma once

#include "monitor/space.h"

#include <optional>
#include <string>
#include <string_view>

/// A program begins with the two bytes of its load address; a raw file is only data.
enum class mon_file_format_t { program, raw };

/// Loads a file. A program that goes to the computer also becomes BASIC's current one.
void mon_load_file(const std::string& name, std::optional<mon_address_t> address,
                   mon_file_format_t format);

void mon_save_file(const std::string& name, const mon_bounds_t& bounds, mon_file_format_t format);

/// Only says what it was asked to do.
void mon_verify(const std::string& name, mon_address_t address);

/// Write and read a snapshot. They fail at a drive's stop, where the computer is in the middle of
/// an instruction.
void mon_dump(const std::string& name);
void mon_undump(const std::string& name);

void mon_change_dir(const std::string& path);

/// Creates a file, announces that `what` is being saved, writes it, and reports any failure.
void mon_write_file(const std::string& name, const char* what, std::string_view contents);

/// The most that the monitor reads of a file. It ends the reading of an endless one.
constexpr size_t mon_max_file_size = 16 << 20;
