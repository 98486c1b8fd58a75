/*
 * Converts between Commodore file names and P00 containers, both the 26-byte header inside the
 * file and the host name outside it. Reading and writing share one header layout, and the
 * extension check and the extension builder share one table of type letters, so each pair has to
 * change together. Nothing is kept between calls.
 */
#include "media/fsdevice/p00.h"

#include "services/file.h"
#include "services/util.h"

#include <algorithm>
#include <array>

namespace {

using namespace std::string_view_literals;

// The `sv` suffix keeps the final zero byte, so eight bytes are compared and written.
constexpr std::string_view magic = "C64File\0"sv;
constexpr size_t name_offset = 8;
constexpr size_t record_length_offset = 25;
using header_bytes_t = std::array<uint8_t, 26>;

/// In the order of `file_type_t`.
constexpr std::string_view type_letters = "DSPUR";

constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view digits = "0123456789";
constexpr size_t max_base_length = 8;

char upper_case(char c) {
    return c >= 'a' && c <= 'z' ? letters[c - 'a'] : c;
}

bool is_among(char c, std::string_view set) {
    return set.find(c) != std::string_view::npos;
}

} // namespace

std::optional<file_type_t> p00_check_name(std::string_view host_name) {
    const size_t dot = host_name.rfind('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    const std::string_view extension = host_name.substr(dot + 1);
    // The size is tested first, which makes the three indexed characters valid.
    if (extension.size() != 3 || !is_among(extension[1], digits) || !is_among(extension[2], digits))
        return std::nullopt;
    // The position is the enum value: "game.p01" gives 'P', index 2.
    const size_t type = type_letters.find(upper_case(extension[0]));
    if (type == std::string_view::npos)
        return std::nullopt;
    return static_cast<file_type_t>(type);
}

std::optional<p00_header_t> p00_read_header(std::FILE* file) {
    header_bytes_t bytes;
    if (!util_file_read(file, bytes) || !util_starts_with(bytes, magic))
        return std::nullopt;
    const std::string_view name = util_as_text(bytes).substr(name_offset, max_file_name_length);
    return p00_header_t{std::string(text_before(name, '\0')), bytes[record_length_offset]};
}

bool p00_write_header(std::FILE* file, const p00_header_t& header) {
    header_bytes_t bytes{};
    std::ranges::copy(magic, bytes.begin());
    // Zeros already fill the array, so a shorter name comes out padded; the cut keeps a longer one
    // off the record length.
    std::ranges::copy(header.name.substr(0, max_file_name_length), bytes.begin() + name_offset);
    bytes[record_length_offset] = header.record_length;
    return util_file_write_at(file, 0, bytes);
}

// "SPACE INVADERS" becomes "SPACE_INVADERS", loses its underscore, then five vowels from the
// right, and ends as "SPCNVDRS".
std::string p00_base_name(std::string_view name) {
    std::string base;
    for (const char c : name.substr(0, max_file_name_length)) {
        if (c == ' ' || c == '-')
            base += '_';
        else if (is_among(upper_case(c), letters) || is_among(c, digits))
            base += upper_case(c);
    }
    // What tells least about the name goes first, and from the right.
    for (const std::string_view expendable : {"_"sv, "AEIOU"sv, letters, digits})
        for (size_t i = base.size(); i-- > 0 && base.size() > max_base_length;)
            if (is_among(base[i], expendable))
                base.erase(i, 1);
    // A name made up only of dropped characters still needs a host name.
    return base.empty() ? "_" : base;
}

// Type index 2 and number 7 give ".P07"; a third digit would make p00_check_name refuse the
// result.
std::string p00_extension(file_type_t type, int number) {
    return util_format(".%c%02d", type_letters[static_cast<size_t>(type)], number);
}
