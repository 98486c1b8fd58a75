// The language that Commodore's drives speak, whatever stores the files: channels, file types, the
// codes of the status message and the syntax of a file name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

constexpr int load_channel = 0;
constexpr int save_channel = 1;
constexpr int command_channel = 15;

constexpr size_t max_file_name_length = 16;

/// Bits 0-2 of a directory entry's type byte.
enum class file_type_t : uint8_t { del, seq, prg, usr, rel };

/// Returns the three letters that a listing shows.
const char* dos_file_type_name(file_type_t type);

enum dos_code_t : int {
    dos_ok = 0,
    dos_files_scratched = 1,
    dos_selected_partition = 2,
    dos_unimplemented = 3,
    dos_write_protect_on = 26,
    dos_syntax_error = 30,
    dos_invalid_command = 31,
    dos_line_too_long = 32,
    dos_invalid_file_name = 33,
    dos_no_file_name = 34,
    dos_write_file_open = 60,
    dos_file_not_open = 61,
    dos_file_not_found = 62,
    dos_file_exists = 63,
    dos_file_type_mismatch = 64,
    dos_no_block = 65,
    dos_illegal_track_or_sector = 66,
    dos_illegal_system_track_or_sector = 67,
    dos_no_channel = 70,
    dos_disk_full = 72,
    dos_power_on = 73,
    dos_drive_not_ready = 74,
    dos_illegal_partition = 77,
    dos_directory_not_empty = 80,
    dos_permission_denied = 81,
};

const char* dos_code_text(dos_code_t code);

/// Tells whether a code has news for the program, which then stays until it is read.
constexpr bool dos_is_error(dos_code_t code) {
    return code != dos_ok && code != dos_power_on;
}

/// The message that a drive holds ready on its command channel.
struct dos_status_t {
    dos_code_t code = dos_ok;
    std::string message = "00,OK,00,00\r";
    /// The next byte to be read.
    size_t position = 0;
};

/// Replaces the message, and tells whether it did: an error that nobody has read yet gives way to
/// `dos_ok` only.
bool dos_status_set(dos_status_t& status, dos_code_t code, const char* text, int track = 0,
                    int sector = 0);

/// Delivers the next byte as a bus device does. Reading past the end makes the status `dos_ok`.
int dos_status_read(dos_status_t& status, uint8_t& byte);

/// A file name such as "0:DATA,S,W", taken apart.
struct dos_name_t {
    /// The name or pattern itself, in PETSCII.
    std::string plain;
    std::optional<file_type_t> type;
    bool write = false;

    /// Channel 0 always loads and channel 1 always saves.
    bool writes_on(int channel) const {
        return channel == save_channel || (write && channel != load_channel);
    }

    file_type_t type_on(int channel) const {
        return type.value_or(channel <= save_channel ? file_type_t::prg : file_type_t::seq);
    }
};

/// Returns nothing for an empty name and for one that ends in a comma.
std::optional<dos_name_t> vdrive_parse_name(std::string_view name);

/// Returns the text before the first `delimiter`, or all of it if there is none.
constexpr std::string_view text_before(std::string_view text, char delimiter) {
    return text.substr(0, text.find(delimiter));
}

/// Returns the text behind the first `delimiter`, if there is one.
constexpr std::optional<std::string_view> text_after(std::string_view text, char delimiter) {
    const size_t position = text.find(delimiter);
    if (position == std::string_view::npos)
        return std::nullopt;
    return text.substr(position + 1);
}
