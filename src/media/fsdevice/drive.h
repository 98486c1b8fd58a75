// One unit of the file-system device, and the parts of its work that have files of their own.
#pragma once

#include "media/fsdevice/host_dir.h"
#include "media/vdrive/dos.h"
#include "media/vdrive/listing.h"
#include "services/charset.h"
#include "services/file.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct host_reader_t {
    file_ptr file;
};

struct host_writer_t {
    file_ptr file;
    /// A file that the host could not store whole, or that the program never closed, is removed, so
    /// that no cut file lists as whole.
    /// It is always a new one: nothing that was there before is lost with it. It goes under the
    /// name that a rename gave it, and only while that name is still its own: a file that was
    /// scratched and saved anew, or put in its place by another program, stays.
    std::filesystem::path path;
    std::optional<file_identity_t> identity;
};

using fs_channel_t = std::variant<std::monostate, listing_t, host_reader_t, host_writer_t>;

/// An open channel, or the reason why there is none.
using fs_opened_t = std::variant<fs_channel_t, dos_code_t>;

struct fs_drive_t {
    host_dir_t dir;
    /// The settings: P00 containers show their contents, new files become containers, and all other
    /// host files are hidden.
    int convert_p00 = 1;
    int save_p00 = 1;
    int hide_cbm_files = 0;

    std::array<fs_channel_t, command_channel> channels;
    /// The command line that channel 15 has received so far.
    std::string command;
    dos_status_t status;
};

inline std::string host_name_of(std::string_view petscii) {
    return charset_convert_string(petscii, charset_conversion_t::to_ascii);
}

inline bool has_wildcard(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

fs_opened_t fsdevice_open_for_reading(const fs_drive_t& drive, const std::string& name);

/// Never replaces a file.
fs_opened_t fsdevice_open_for_writing(const fs_drive_t& drive, const std::string& name,
                                      file_type_t type);

/// The name is a directory, a pattern, or both with a "/" between them.
fs_opened_t fsdevice_open_listing(const fs_drive_t& drive, std::string_view name);

dos_code_t fsdevice_run_command(fs_drive_t& drive, std::string_view line);

/// Has every unit's channel that writes the file which now has this name call it so.
void fsdevice_follow_rename(const std::filesystem::path& path);
