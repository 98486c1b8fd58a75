// Reads palette files.
#include "video/palette.h"

#include "services/bytes.h"
#include "services/log.h"
#include "services/sysfile.h"
#include "services/util.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace {

/// The highest values of red, green, blue and dither.
constexpr std::array<int, 4> limits = {0xff, 0xff, 0xff, 0x0f};

// When only blanks are left, the search returns `npos`, the largest size; the minimum turns that
// into the whole length, so the view becomes empty.
void skip_blanks(std::string_view& text) {
    text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
}

std::optional<palette_entry_t> parse_entry(std::string_view line, const std::string& file_name,
                                           int line_number) {
    const auto refuse = [&](const char* reason) {
        log_error(LOG_DEFAULT, "%s, %d: %s.", file_name.c_str(), line_number, reason);
        return std::nullopt;
    };
    std::array<uint8_t, limits.size()> values{};
    for (size_t i = 0; i < values.size(); ++i) {
        skip_blanks(line);
        const std::optional<int> value = util_string_to_long(line, 16);
        if (!value)
            return refuse("number expected");
        // The range is checked before the value is narrowed to a byte. A dither of 1F is 31, above
        // 15, and is refused.
        if (*value < 0 || *value > limits[i])
            return refuse("invalid value");
        values[i] = u8(*value);
    }
    skip_blanks(line);
    if (!line.empty())
        return refuse("garbage at end of line");
    // The name stays empty, which does no harm because `palette_copy` takes over only the colours.
    return palette_entry_t{{}, values[0], values[1], values[2], values[3]};
}

// Collects the entries in a palette of its own and copies them only after the last line, so a bad
// line halfway through leaves the caller's colours untouched.
bool read_entries(FILE* stream, const std::string& file_name, palette_t& palette) {
    palette_t read;
    int line_number = 0;
    while (const std::optional<std::string> line = util_get_line(stream)) {
        // Comments and empty lines count too, so that messages give the position in the file.
        ++line_number;
        if (line->empty() || line->front() == '#')
            continue;
        const std::optional<palette_entry_t> entry = parse_entry(*line, file_name, line_number);
        if (!entry)
            return false;
        // The check comes before the entry is added: with 16 colours expected, the 17th entry ends
        // the reading. A size mismatch after the loop can therefore only mean too few.
        if (read.entries.size() == palette.entries.size()) {
            log_error(LOG_DEFAULT, "%s: too many entries.", file_name.c_str());
            return false;
        }
        read.entries.push_back(*entry);
    }
    if (!palette_copy(palette, read)) {
        log_error(LOG_DEFAULT, "%s: too few entries.", file_name.c_str());
        return false;
    }
    return true;
}

} // namespace

bool palette_load(const std::string& file_name, palette_t& palette) {
    std::optional<sysfile_t> file = sysfile_open(file_name);
    if (!file)
        file = sysfile_open(file_name + ".ypl");
    if (!file)
        return false;
    log_info(LOG_DEFAULT, "Loading palette `%s'.", file->full_name.c_str());
    return read_entries(file->stream.get(), file_name, palette);
}
