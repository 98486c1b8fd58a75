/*
 * Turns the setting "Directory" into a list of absolute folders and finds, opens and loads system
 * files through it. `set_system_path` expands "$$" with the default list of that moment, so
 * `sysfile_init` must come before the setting is given its value. Locating and loading both go
 * through `sysfile_open`, and so agree on which file a name means.
 */
#include "services/sysfile.h"

#include <algorithm>
#include <filesystem>

#include "host/platform.h"
#include "services/cmdline.h"
#include "services/log.h"
#include "services/resources.h"
#include "services/util.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t load_address_size = 2;

struct {
    std::string default_list;
    // The value as it was given, with "$$" unexpanded.
    std::string setting;
    std::string search_path; // Absolute, so that it survives a change of folder.
} state;

// Fails only for a relative path when the current folder cannot be determined.
std::optional<std::string> made_absolute(const std::string& path) {
    if (!platform_path_is_relative(path))
        return path;
    const std::optional<std::string> current = util_get_current_dir();
    return current ? std::optional(*current + "/" + path) : std::nullopt;
}

bool set_system_path(const std::string& value) {
    state.setting = value;
    state.search_path.clear();
    for (const std::string& element :
         util_split(util_subst(value, "$$", state.default_list), ';')) {
        // An element that cannot be made absolute is left out. With the default list "/usr/a" and
        // the current folder "/work", "$$;roms" gives "/usr/a;/work/roms".
        if (const std::optional<std::string> folder = made_absolute(element))
            state.search_path += (state.search_path.empty() ? "" : ";") + *folder;
    }
    return true;
}

} // namespace

void sysfile_init(const std::string& machine_name) {
    state.default_list = platform_default_sysfile_pathlist(machine_name);
}

bool sysfile_init_resources() {
    return resources_register({{"Directory", "$$", state.setting, set_system_path}});
}

bool sysfile_init_cmdline_options() {
    return cmdline_register_options({cmdline_set_from(
        "-directory", "<path>", "Directory", "Define search path to locate system files")});
}

std::optional<std::string> find_file_in_path(const std::string& name, const std::string& path) {
    if (name.find('/') != std::string::npos) {
        const std::optional<std::string> full_name = made_absolute(name);
        if (!full_name)
            return std::nullopt;
        // Works on the text alone: whether the file exists shows only when it is opened.
        return fs::path(*full_name).lexically_normal();
    }
    for (const std::string& folder : util_split(path, ';')) {
        const std::string full_name = fs::path(folder) / name;
        if (util_file_exists(full_name))
            return full_name;
    }
    return std::nullopt;
}

std::optional<sysfile_t> sysfile_open(const std::string& name) {
    const std::optional<std::string> full_name = find_file_in_path(name, state.search_path);
    file_ptr stream = full_name ? util_file_open(*full_name, "r") : nullptr;
    if (!stream)
        return std::nullopt;
    return sysfile_t{std::move(stream), *full_name};
}

std::optional<std::string> sysfile_locate(const std::string& name) {
    // Opening the file also tests a name with a '/', which the search does not check.
    const std::optional<sysfile_t> file = sysfile_open(name);
    return file ? std::optional(file->full_name) : std::nullopt;
}

std::optional<size_t> sysfile_load(const std::string& name, std::span<uint8_t> buffer,
                                   size_t min_size) {
    const std::optional<sysfile_t> file = sysfile_open(name);
    if (!file)
        return std::nullopt;
    const char* full_name = file->full_name.c_str();
    log_info(LOG_DEFAULT, "Loading system file `%s'.", full_name);

    const size_t length = util_file_length(file->stream.get());
    size_t offset = 0;
    if (length < min_size) {
        log_error(LOG_DEFAULT, "ROM %s: short file.", full_name);
        return std::nullopt;
    }
    // Only this exact length is taken to mean a load address. For a buffer of 8192 bytes, a file
    // of 8194 loses its first two, while one of 8195 loses its last three.
    if (length == buffer.size() + load_address_size) {
        log_warning(LOG_DEFAULT, "ROM `%s': two bytes too large - removing assumed start address.",
                    full_name);
        offset = load_address_size;
    } else if (length > buffer.size()) {
        log_warning(LOG_DEFAULT, "ROM `%s': long file, discarding end.", full_name);
    }

    // Read into a separate vector first, so that a failed read leaves `buffer` unchanged.
    std::vector<uint8_t> image(std::min(length, buffer.size()));
    if (!util_file_read_at(file->stream.get(), offset, image))
        return std::nullopt;
    // An image of 4096 bytes in a buffer of 8192 fills the upper half, from 4096 on; the lower
    // half is not written.
    std::ranges::copy(image, buffer.last(image.size()).begin());
    return image.size();
}
