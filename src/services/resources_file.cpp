// The configuration file: one section of "Name=value" lines for each machine.
#include <cerrno>

#include "host/platform.h"
#include "services/file.h"
#include "services/log.h"
#include "services/resources.h"
#include "services/util.h"

namespace {

// Unknown is kept apart from invalid because only an invalid line makes the whole read report
// failure.
enum class item_result_t { applied, invalid, unknown };

std::string name_or_default(const std::string& file_name) {
    return file_name.empty() ? platform_default_resource_file_name() : file_name;
}

std::string section_header() {
    return "[" + resources_machine_name() + "]";
}

// Strips one pair of enclosing quotes: "a.log" with its quotes has 7 characters, and substr(1, 5)
// leaves a.log. The minimum size of 2 keeps a lone quote from counting as both ends.
std::string unquoted(const std::string& value) {
    const bool quoted = value.size() >= 2 && value.starts_with('"') && value.ends_with('"');
    return quoted ? value.substr(1, value.size() - 2) : value;
}

item_result_t apply_item(const std::string& line) {
    // The first '=' separates name and value, so a value may contain more of them. An empty line
    // counts as applied, any other line without '=' as invalid.
    const size_t equals = line.find('=');
    if (equals == std::string::npos)
        return line.empty() ? item_result_t::applied : item_result_t::invalid;
    const std::string name = line.substr(0, equals);
    // Tested before the assignment, which returns false both for an unknown name and for a refused
    // value.
    if (!resources_is_registered(name)) {
        log_error(LOG_DEFAULT, "Unknown resource `%s'.", name.c_str());
        return item_result_t::unknown;
    }
    if (!resources_set_value_string(name, unquoted(line.substr(equals + 1)))) {
        log_error(LOG_DEFAULT, "Cannot assign value to resource `%s'.", name.c_str());
        return item_result_t::invalid;
    }
    return item_result_t::applied;
}

// The trimmed lines of a file, each one whole. A file that does not exist has none.
std::optional<std::vector<std::string>> read_old_lines(const std::string& name) {
    const file_ptr stream = util_file_open(name, "r");
    // Only a missing file counts as empty. After any other error the caller must give up, or it
    // would write a file without the other machines' sections.
    if (!stream)
        return errno == ENOENT ? std::optional(std::vector<std::string>()) : std::nullopt;
    // 16 << 20 is 16777216 bytes; a longer file counts as unreadable.
    constexpr size_t largest_file = 16 << 20;
    const auto data = util_file_read_rest(stream.get(), largest_file);
    if (!data)
        return std::nullopt;
    std::vector<std::string> lines = util_split(util_as_text(*data), '\n');
    // Text that ends in a line end leaves an empty last piece. Kept, it would come back as an
    // extra blank line in the saved file.
    if (lines.back().empty())
        lines.pop_back();
    for (std::string& line : lines)
        line = std::string(util_trim_spaces(util_trim_line_end(line)));
    return lines;
}

// Copies the lines before the machine's header, writes the section anew from the registry, then
// copies from the next header on. If the header is not found, the first loop copies everything and
// the section lands at the end.
std::string with_section_replaced(const std::vector<std::string>& old_lines) {
    std::string text;
    auto line = old_lines.begin();
    for (; line != old_lines.end() && *line != section_header(); ++line)
        text += *line + '\n';

    text += section_header() + '\n';
    for (const resource_t& setting : resources_list())
        text += *resources_format_item(setting.name) + '\n';

    // Steps over the old header, which starts with '[' itself and would stop the next loop at
    // once.
    if (line != old_lines.end())
        ++line;
    // Whatever else stood in the old section is dropped here, including comments, blank lines and
    // settings that are not registered.
    while (line != old_lines.end() && !line->starts_with('['))
        ++line;
    for (; line != old_lines.end(); ++line)
        text += *line + '\n';
    return text;
}

} // namespace

bool resources_read_items_from_file(FILE* stream, const std::string& file_name, int line_number) {
    bool all_valid = true;
    for (;; ++line_number) {
        const std::optional<std::string> line = util_get_line(stream);
        // The header that ends the section has been consumed by then, so the caller cannot read it
        // again from the stream.
        if (!line || line->starts_with('['))
            return all_valid;
        const item_result_t result = apply_item(*line);
        if (result == item_result_t::invalid) {
            log_error(LOG_DEFAULT, "%s: Invalid setting at line %d.", file_name.c_str(),
                      line_number);
            all_valid = false;
        } else if (result == item_result_t::unknown) {
            log_warning(LOG_DEFAULT, "%s: Unknown setting at line %d.", file_name.c_str(),
                        line_number);
        }
    }
}

resources_load_result_t resources_load(const std::string& file_name) {
    using enum resources_load_result_t;
    const std::string name = name_or_default(file_name);
    const file_ptr stream = util_file_open(name, "r");
    if (!stream)
        return cannot_open;
    log_info(LOG_DEFAULT, "Reading configuration file `%s'.", name.c_str());

    for (int line_number = 1; const auto line = util_get_line(stream.get()); ++line_number) {
        if (*line == section_header())
            return resources_read_items_from_file(stream.get(), name, line_number + 1)
                       ? ok
                       : invalid_lines;
    }
    return no_section;
}

resources_save_result_t resources_save(const std::string& file_name) {
    using enum resources_save_result_t;
    const std::string name = name_or_default(file_name);
    log_info(LOG_DEFAULT, "Writing configuration file `%s'.", name.c_str());
    // The old content is read completely before anything is written, and a failure here leaves the
    // file untouched.
    const auto old_lines = read_old_lines(name);
    if (!old_lines)
        return cannot_read_old_file;
    const std::string text = with_section_replaced(*old_lines);
    return util_file_replace(name, util_as_bytes(text), backup_t::keep) ? ok : cannot_write;
}
