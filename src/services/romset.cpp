/*
 * Saves and restores groups of settings, either as a plain list of "Name=value" lines or as an
 * archive of named items in braces. The text of an entry comes from resources_format_item, and
 * applying it goes back through the resource setters. An archive lives in the caller's
 * romset_archive_t: loading and creating fill it through store, while settings change only when an
 * item is selected. Files are built as text in memory first and then written with
 * util_file_replace.
 */
#include "services/romset.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "services/file.h"
#include "services/log.h"
#include "services/resources.h"
#include "services/sysfile.h"
#include "services/util.h"

namespace {

// Captures the settings' present values as text. An unknown name is left out, so the result can be
// shorter than the list.
std::vector<std::string> entries_for(std::span<const std::string> settings) {
    std::vector<std::string> entries;
    for (const std::string& setting : settings) {
        if (const std::optional<std::string> entry = resources_format_item(setting))
            entries.push_back(*entry);
    }
    return entries;
}

// Gives the layout that romset_archive_load reads: the name, "{", one entry per line after a tab,
// and "}", each on its own line.
std::string format_item(const romset_item_t& item) {
    std::string text = item.name + "\n{\n";
    for (const std::string& entry : item.entries)
        text += "\t" + entry + "\n";
    return text + "}\n";
}

// Replaces an item of the same name where it stands, or else appends. This keeps names unique,
// which the lookups by name rely on, as they stop at the first match. Case matters here, unlike in
// setting names.
void store(romset_archive_t& archive, romset_item_t item) {
    const auto old = std::ranges::find(archive, item.name, &romset_item_t::name);
    if (old == archive.end())
        archive.push_back(std::move(item));
    else
        *old = std::move(item);
}

struct line_reader_t {
    FILE* stream;
    int line_number = 0;

    std::optional<std::string> next() {
        // Counted before reading, so that after a failure line_number is that of the line last
        // asked for, even at the end of the file.
        ++line_number;
        std::optional<std::string> line = util_get_line(stream);
        if (line)
            line->erase(0, line->find_first_not_of(" \t"));
        return line;
    }
};

bool read_entries(line_reader_t& reader, romset_item_t& item) {
    // At the end of the file next() returns nothing, which also differs from "{".
    if (reader.next() != "{")
        return false;
    while (const std::optional<std::string> line = reader.next()) {
        if (*line == "}")
            return true;
        // Entries are taken unchecked, blank lines and '#' lines included;
        // romset_archive_item_select later passes over what it cannot use.
        item.entries.push_back(*line);
    }
    return false;
}

} // namespace

romset_load_result_t romset_load(const std::string& file_name) {
    using enum romset_load_result_t;
    if (file_name.empty()) {
        log_error(LOG_DEFAULT, "ROM set filename is NULL!");
        return cannot_open;
    }
    const std::optional<sysfile_t> file = sysfile_open(file_name);
    if (!file) {
        log_warning(LOG_DEFAULT, "Could not open file '%s' for reading (%s)!", file_name.c_str(),
                    std::strerror(errno));
        return cannot_open;
    }
    log_info(LOG_DEFAULT, "Loading ROM set from file '%s'", file_name.c_str());
    // Lines are applied as they are read, so valid ones stay in effect even if the result is
    // invalid_lines. A line that starts with '[' ends the read.
    return resources_read_items_from_file(file->stream.get(), file_name, 0) ? ok : invalid_lines;
}

bool romset_dump(const std::string& file_name, std::span<const std::string> settings) {
    std::string text;
    for (const std::string& entry : entries_for(settings))
        text += entry + "\n";
    log_info(LOG_DEFAULT, "Dumping ROM set to file '%s'", file_name.c_str());
    if (util_file_replace(file_name, util_as_bytes(text)))
        return true;
    log_warning(LOG_DEFAULT, "Could not open file '%s' for writing (%s)!", file_name.c_str(),
                std::strerror(errno));
    return false;
}

bool romset_archive_load(romset_archive_t& archive, const std::string& file_name,
                         bool select_first) {
    const file_ptr stream = util_file_open(file_name, "r");
    if (!stream) {
        log_warning(LOG_DEFAULT, "Could not open file '%s' for reading!", file_name.c_str());
        return false;
    }
    log_info(LOG_DEFAULT, "Loading ROM sets from file '%s'", file_name.c_str());
    line_reader_t reader{stream.get()};
    std::optional<std::string> first;
    while (const std::optional<std::string> line = reader.next()) {
        if (line->empty() || line->starts_with('#'))
            continue;
        romset_item_t item{*line};
        // A missing brace ends the load. The broken item is discarded, but items stored before it
        // stay in the archive, and none is selected.
        if (!read_entries(reader, item)) {
            log_warning(LOG_DEFAULT, "Parse error at line %d", reader.line_number);
            return false;
        }
        // value_or keeps the name already held, so with items A and B it stays A. The name has to
        // be copied before store moves the item away.
        first = first.value_or(item.name);
        store(archive, std::move(item));
    }
    // Selecting waits until the whole file is read, so if the first name occurs again later, its
    // last definition is the one applied.
    if (select_first && first)
        romset_archive_item_select(archive, *first);
    return true;
}

bool romset_archive_save(const romset_archive_t& archive, const std::string& file_name) {
    std::string text;
    for (const romset_item_t& item : archive)
        text += format_item(item);
    log_info(LOG_DEFAULT, "Saving ROM sets to file '%s'", file_name.c_str());
    if (util_file_replace(file_name, util_as_bytes(text)))
        return true;
    log_warning(LOG_DEFAULT, "Could not open file '%s' for writing!", file_name.c_str());
    return false;
}

bool romset_archive_item_save(const romset_archive_t& archive, const std::string& file_name,
                              const std::string& item) {
    const auto found = std::ranges::find(archive, item, &romset_item_t::name);
    if (found == archive.end())
        return false;
    // The file is replaced as a whole and then holds just this item, not the rest of the archive.
    if (util_file_replace(file_name, util_as_bytes(format_item(*found))))
        return true;
    log_warning(LOG_DEFAULT, "Could not open file '%s' for writing", file_name.c_str());
    return false;
}

bool romset_archive_item_select(const romset_archive_t& archive, const std::string& item) {
    const auto found = std::ranges::find(archive, item, &romset_item_t::name);
    if (found == archive.end())
        return false;
    // Entries without '=' or with an unregistered name are skipped, and a refused value does not
    // stop the others. True therefore means that the item exists, not that every entry took
    // effect.
    for (const std::string& entry : found->entries) {
        const size_t equals = entry.find('=');
        // Without '=', equals is npos and name is the whole entry; the test below then rejects it.
        const std::string name = entry.substr(0, equals);
        if (equals != std::string::npos && resources_is_registered(name))
            resources_set_value_string(name, util_subst(entry.substr(equals + 1), "\"", ""));
    }
    return true;
}

void romset_archive_item_create(romset_archive_t& archive, const std::string& item,
                                std::span<const std::string> settings) {
    store(archive, {item, entries_for(settings)});
}

bool romset_archive_delete_item(romset_archive_t& archive, const std::string& item) {
    // erase_if returns how many items it removed, so an unknown name gives false and leaves the
    // archive as it was.
    return std::erase_if(archive, [&](const romset_item_t& old) { return old.name == item; }) > 0;
}
