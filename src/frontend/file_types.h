// The kinds of file that the file dialog offers, and the listings that it shows of them.
#pragma once

#include <optional>
#include <string>
#include <vector>

/// Descriptions for the user, each ending in its patterns: "Tapes (*.t64;*.tap)". The dialog starts
/// on the first and adds a last one for all files.
using file_filter_t = std::vector<const char*>;

inline constexpr const char* disk_files = "Disk image files (*.d64;*.d71;*.d81;*.g64;*.g41;*.q7n)";
inline constexpr const char* tape_files = "Tape image files (*.t64;*.tap)";
inline constexpr const char* autostart_tape_files = "Tape image files (*.t64;*.p00;*.tap)";
inline constexpr const char* snapshot_files = "YARL snapshot files (*.ysf)";
inline constexpr const char* palette_files = "YARL palette files (*.ypl)";

/// Returns the listing of an image, or nothing for a file that is no image of that kind.
using ui_preview_func_t = std::optional<std::string> (*)(const std::string& path);

std::optional<std::string> ui_preview_disk(const std::string& path);
std::optional<std::string> ui_preview_tape(const std::string& path);
std::optional<std::string> ui_preview_disk_or_tape(const std::string& path);
