/*
 * Turns names from the emulated program into host paths below a unit's root, and searches its
 * directories for files and P00 containers. A name is first located as a place relative to the
 * root, one step at a time, and only then joined to the root. Scans pair each host name with its
 * container header, if it has one, and the find functions pick the first entry that matches.
 * Nothing is cached, so each call sees the directory as it is at that moment.
 */
#include "media/fsdevice/host_dir.h"

#include "host/platform.h"
#include "media/fsdevice/p00.h"
#include "services/file.h"
#include "services/util.h"

#include <algorithm>
#include <cerrno>

namespace fs = std::filesystem;

namespace {

constexpr int p00_numbers = 100;

// A directory that cannot be read looks empty here. host_dir_scan asks the platform itself because
// it has to tell the two apart.
std::vector<std::string> names_in(const fs::path& directory) {
    return platform_scan_directory(directory).value_or(std::vector<std::string>{});
}

std::optional<std::string> find_ignoring_case(const std::vector<std::string>& names,
                                              const std::string& wanted) {
    for (const std::string& name : names)
        if (util_equal_nocase(name, wanted))
            return name;
    return std::nullopt;
}

bool leads_upward(const fs::path& relative) {
    // The first step is enough for a normalised relative path, where ".." can remain only at the
    // front: "a/../../b" becomes "../b".
    return !relative.empty() && *relative.begin() == "..";
}

bool is_link_out_of_root(const host_dir_t& dir, const fs::path& path) {
    std::error_code error;
    if (!fs::is_symlink(path, error))
        return false;
    // Both paths are resolved before they are compared, so a root that is itself a link works.
    // With the root "/srv/disk", a link to "/srv/other" gives "../other" and counts as outside, as
    // does one that cannot be resolved.
    const fs::path target = fs::relative(path, host_dir_path(dir, {}), error);
    return error || leads_upward(target);
}

std::optional<container_t> read_container(const fs::path& path) {
    const auto type = p00_check_name(path.filename().string());
    // Only regular files with a fitting name are opened, so a scan does not open every file. The
    // type comes from the host name, the Commodore name from the header.
    const file_ptr file = type && host_path_is_file(path) ? util_file_open(path, "r") : nullptr;
    const auto header = file ? p00_read_header(file.get()) : std::nullopt;
    if (!type || !header)
        return std::nullopt;
    return container_t{header->name, *type};
}

/// "?" stands for any character and "*" for the rest of the name.
bool fsdevice_compare_file_name(std::string_view name, std::string_view pattern) {
    for (size_t i = 0; i < pattern.size(); ++i) {
        // This comes before the check for the end of the name, so "AB*" also matches "AB". An
        // empty pattern matches nothing.
        if (pattern[i] == '*')
            return true;
        if (i == name.size() || (pattern[i] != '?' && pattern[i] != name[i]))
            return false;
    }
    return !pattern.empty() && name.size() == pattern.size();
}

template <typename predicate_t>
std::optional<host_entry_t> find_entry(const host_dir_t& dir, predicate_t is_wanted) {
    // Locating "." walks the current directory again, so one that has since become a link out of
    // the root yields no entries.
    const auto here = host_dir_locate(dir, ".");
    if (const auto entries = here ? host_dir_scan(dir, *here) : std::nullopt)
        if (const auto found = std::ranges::find_if(*entries, is_wanted); found != entries->end())
            return *found;
    return std::nullopt;
}

} // namespace

std::optional<fs::path> host_dir_locate(const host_dir_t& dir, const std::string& name) {
    // An absolute name replaces the current directory in this join, and is then refused below.
    // From "games", ".." gives the top; from the top it stays ".." and is refused.
    const fs::path wanted = (dir.current / name).lexically_normal();
    if (wanted.is_absolute() || leads_upward(wanted))
        return std::nullopt;

    fs::path place;
    for (const fs::path& step : wanted) {
        // Normalising "sub/." leaves "sub/", whose last step is empty, and the top itself is left
        // as ".".
        if (step.empty() || step == ".")
            continue;
        const fs::path parent = host_dir_path(dir, place);
        // The exact spelling wins where names differ only in case. A step that is not found stays
        // as written, so new files can be named: with a folder "Games", "GAMES/new" becomes
        // "Games/new".
        if (host_path_is_taken(parent / step))
            place /= step;
        else
            place /= find_ignoring_case(names_in(parent), step).value_or(step);
        // Each step is checked before the next one is looked up through it.
        if (is_link_out_of_root(dir, host_dir_path(dir, place)))
            return std::nullopt;
    }
    return place;
}

fs::path host_dir_path(const host_dir_t& dir, const fs::path& place) {
    const fs::path root = dir.root.empty() ? "." : dir.root;
    // Joining an empty place would add a separator to the end of the root.
    return place.empty() ? root : root / place;
}

std::optional<fs::path> host_dir_resolve(const host_dir_t& dir, const std::string& name) {
    const auto place = host_dir_locate(dir, name);
    return place ? std::optional(host_dir_path(dir, *place)) : std::nullopt;
}

bool host_path_is_taken(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

bool host_path_is_file(const fs::path& path) {
    std::error_code ignored;
    return fs::is_regular_file(path, ignored);
}

std::optional<std::vector<host_entry_t>> host_dir_scan(const host_dir_t& dir,
                                                       const fs::path& place) {
    const fs::path directory = host_dir_path(dir, place);
    const auto names = platform_scan_directory(directory);
    if (!names)
        return std::nullopt;
    std::vector<host_entry_t> entries;
    // The link check comes first, so that read_container does not open a file through a link that
    // is left out.
    for (const std::string& name : *names)
        if (const fs::path path = directory / name; !is_link_out_of_root(dir, path))
            entries.push_back({name, path, read_container(path)});
    return entries;
}

std::optional<host_entry_t> fsdevice_find_p00(const host_dir_t& dir, std::string_view pattern) {
    // A container keeps no more of a name than this, and must be found by the name it was given.
    pattern = pattern.substr(0, max_file_name_length);
    return find_entry(dir, [pattern](const host_entry_t& entry) {
        return entry.container && fsdevice_compare_file_name(entry.container->name, pattern);
    });
}

std::optional<host_entry_t> fsdevice_find_plain_file(const host_dir_t& dir,
                                                     std::string_view pattern) {
    return find_entry(dir, [pattern](const host_entry_t& entry) {
        // Case must match here, unlike in host_dir_locate. The host is asked for the file type
        // last, only for names that fit.
        return !entry.container && fsdevice_compare_file_name(entry.host_name, pattern) &&
               host_path_is_file(entry.path);
    });
}

std::vector<fs::path> host_dir_free_p00_paths(const host_dir_t& dir, const container_t& container) {
    const auto directory = host_dir_resolve(dir, ".");
    if (!directory)
        return {};
    const std::vector<std::string> taken = names_in(*directory);
    const std::string base = p00_base_name(container.name);
    std::vector<fs::path> paths;
    for (int number = 0; number < p00_numbers; ++number) {
        const std::string name = base + p00_extension(container.type, number);
        // Paths come in rising order of their numbers, and none are left if all 100 are taken.
        // Another program may still take one afterwards, so the caller must be ready to try the
        // next.
        if (!find_ignoring_case(taken, name))
            paths.push_back(*directory / name);
    }
    return paths;
}

dos_code_t host_error_code(int error, dos_code_t otherwise) {
    // An error of 0 also gives `otherwise`, as when fs::remove finds nothing to remove and reports
    // no error.
    return error == EACCES || error == EPERM || error == EROFS ? dos_permission_denied : otherwise;
}
