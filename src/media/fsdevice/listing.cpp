// A host directory as the BASIC program that LOAD"$" delivers.

#include "media/fsdevice/drive.h"
#include "services/util.h"

#include <algorithm>
#include <cstdint>

namespace fs = std::filesystem;

namespace {

constexpr uintmax_t bytes_per_block = 254;
constexpr uintmax_t max_line_number = 0xffff;

std::string petscii(std::string_view ascii) {
    return charset_convert_string(ascii, charset_conversion_t::to_petscii);
}

// The lines are built by appending in place. Joined with `+`, the temporaries made the compiler
// warn, wrongly, of a copy that overflows a short string's own buffer.
void pad(std::string& text, size_t width) {
    text.resize(std::max(text.size(), width), ' ');
}

/// Unlike on a disk, "*" may be followed by more: it then skips to the next such character.
bool matches(std::string_view name, std::string_view pattern) {
    for (; !pattern.empty(); pattern.remove_prefix(1)) {
        if (pattern == "*")
            return true;
        if (pattern[0] == '*' && name.find(pattern[1]) != std::string_view::npos)
            name.remove_prefix(name.find(pattern[1]));
        else if (!name.empty() && (pattern[0] == '?' || pattern[0] == name[0]))
            name.remove_prefix(1);
        else
            return false;
    }
    return name.empty();
}

/// `program` begins with its load address.
void add_line(std::string& program, int number, const std::string& text) {
    constexpr size_t load_address_size = 2;
    const std::string body = basic_word(number) + text + '\0';
    const size_t next_line =
        program.size() - load_address_size + basic_word(0).size() + body.size();
    program += basic_word(listing_load_address + static_cast<int>(next_line)) + body;
}

void add_header(std::string& program, const std::string& title) {
    constexpr size_t header_width = 25;
    std::string text{reverse_on, '"'};
    const size_t name_start = text.size();
    text += petscii(title);
    pad(text, name_start + max_file_name_length);
    text += '"';
    pad(text, header_width);
    add_line(program, 0, text);
}

void add_entry(std::string& program, const fs::path& path, const container_t& shown) {
    std::error_code error;
    const char* type = fs::is_directory(path, error) ? "DIR" : dos_file_type_name(shown.type);
    const uintmax_t size = fs::file_size(path, error);
    const auto blocks = static_cast<int>(
        error ? 0 : std::min((size + bytes_per_block - 1) / bytes_per_block, max_line_number));

    // The name is quoted, and padded so that the types line up under each other.
    const size_t indent = blocks < 10 ? 3 : blocks < 100 ? 2 : blocks < 1000 ? 1 : 0;
    std::string text(indent, ' ');
    text += '"';
    text += shown.name;
    text += '"';
    pad(text, indent + max_file_name_length + 3);
    text += type;
    pad(text, listing_text_width);
    add_line(program, blocks, text);
}

} // namespace

fs_opened_t fsdevice_open_listing(const fs_drive_t& drive, std::string_view name) {
    std::string_view pattern;
    if (has_wildcard(name)) {
        const size_t slash = name.rfind('/');
        pattern = name.substr(slash == std::string_view::npos ? 0 : slash + 1);
        // A slash at the very start stays: that is the host's root, not the current directory.
        name = name.substr(0, slash == std::string_view::npos ? 0 : std::max<size_t>(slash, 1));
    }
    const std::string directory = host_name_of(name);
    const auto place = host_dir_locate(drive.dir, directory);
    if (!place)
        return dos_permission_denied;
    const auto entries = host_dir_scan(drive.dir, *place);
    if (!entries)
        return dos_file_not_found;

    std::string program = basic_word(listing_load_address);
    add_header(program, directory.empty() ? host_dir_path(drive.dir, *place).string() : directory);
    const std::string host_pattern = host_name_of(pattern);
    for (const host_entry_t& entry : *entries) {
        if (drive.convert_p00 && entry.container) {
            if (pattern.empty() || matches(entry.container->name, pattern))
                add_entry(program, entry.path, *entry.container);
        } else if (!drive.hide_cbm_files) {
            if (pattern.empty() || matches(entry.host_name, host_pattern))
                add_entry(program, entry.path, {petscii(entry.host_name), file_type_t::prg});
        }
    }
    return listing_t{program + basic_word(0)};
}
