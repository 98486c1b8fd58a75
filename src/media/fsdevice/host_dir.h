// The part of the host's file system that one unit may see: a root that the user chose, and a
// current directory within it. Every name from the emulated program becomes a path here and nowhere
// else.
#pragma once

#include "media/vdrive/dos.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct host_dir_t {
    /// The setting. Empty stands for the program's working directory.
    std::string root = ".";
    /// Relative to the root; empty at the top.
    std::filesystem::path current;
};

/// Returns a name's place relative to the root, or nothing if the name is absolute or leads out of
/// the root, be it by ".." or by a link. Each step that does not exist as it is written takes an
/// entry that differs from it only in case, if there is one.
std::optional<std::filesystem::path> host_dir_locate(const host_dir_t& dir,
                                                     const std::string& name);

/// Returns the host path of such a place.
std::filesystem::path host_dir_path(const host_dir_t& dir, const std::filesystem::path& place);

/// Does both.
std::optional<std::filesystem::path> host_dir_resolve(const host_dir_t& dir,
                                                      const std::string& name);

/// Tells whether anything has this path, a link that leads nowhere included.
bool host_path_is_taken(const std::filesystem::path& path);

bool host_path_is_file(const std::filesystem::path& path);

/// What a P00 container says of the file in it.
struct container_t {
    /// In PETSCII.
    std::string name;
    file_type_t type;
};

struct host_entry_t {
    std::string host_name;
    std::filesystem::path path;
    std::optional<container_t> container;
};

/// Returns what a directory holds, or nothing if it cannot be read. Links that lead out of the
/// root are left out.
std::optional<std::vector<host_entry_t>> host_dir_scan(const host_dir_t& dir,
                                                       const std::filesystem::path& place);

/// Returns the first container of the current directory whose name matches a PETSCII pattern.
std::optional<host_entry_t> fsdevice_find_p00(const host_dir_t& dir, std::string_view pattern);

/// Returns the first other file of the current directory whose name matches an ASCII pattern.
std::optional<host_entry_t> fsdevice_find_plain_file(const host_dir_t& dir,
                                                     std::string_view pattern);

/// Returns the paths in the current directory that a container of this name and type could take.
std::vector<std::filesystem::path> host_dir_free_p00_paths(const host_dir_t& dir,
                                                           const container_t& container);

/// Returns the DOS code for a host call that failed with `error`: 81 if it was not allowed.
dos_code_t host_error_code(int error, dos_code_t otherwise);
