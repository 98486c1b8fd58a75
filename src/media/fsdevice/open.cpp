// Which host file a Commodore name stands for. A name that is no acceptable path can still be that
// of a file in a container.

#include "media/fsdevice/drive.h"
#include "media/fsdevice/p00.h"

#include <cerrno>

namespace fs = std::filesystem;

namespace {

/// Fails if there is a file of that name, or a link.
constexpr const char* create_mode = "wx";

dos_code_t open_failure() {
    return host_error_code(errno, dos_file_not_found);
}

/// A disk that has no room left for another file, be it for its blocks or for its inodes, is full.
dos_code_t creation_failure() {
    return errno == ENOSPC || errno == EDQUOT ? dos_disk_full : open_failure();
}

/// The file is named from the root, which need not stay the working folder while it is written.
host_writer_t writer(file_ptr file, const fs::path& path) {
    std::error_code ignored;
    const auto identity = util_file_identity(file.get());
    return {std::move(file), fs::absolute(path, ignored), identity};
}

fs_opened_t read_host_file(const fs::path& path, bool is_container) {
    file_ptr file = util_file_open(path, "r");
    if (!file)
        return open_failure();
    if (is_container && !p00_read_header(file.get()))
        return dos_file_not_found;
    return host_reader_t{std::move(file)};
}

fs_opened_t fsdevice_create_p00(const fs_drive_t& drive, const container_t& container) {
    const std::vector<fs::path> paths = host_dir_free_p00_paths(drive.dir, container);
    if (paths.empty())
        return dos_file_exists;
    file_ptr file = util_file_open(paths.front(), create_mode);
    if (!file)
        return creation_failure();
    if (!p00_write_header(file.get(), {container.name})) {
        util_remove_file(paths.front());
        return dos_disk_full;
    }
    return writer(std::move(file), paths.front());
}

} // namespace

fs_opened_t fsdevice_open_for_reading(const fs_drive_t& drive, const std::string& name) {
    const std::string host_name = host_name_of(name);
    const auto path = host_dir_resolve(drive.dir, host_name);
    if (path && !drive.hide_cbm_files) {
        if (has_wildcard(host_name)) {
            if (const auto entry = fsdevice_find_plain_file(drive.dir, host_name))
                return read_host_file(entry->path, false);
        } else if (host_path_is_file(*path)) {
            return read_host_file(*path, false);
        }
    }
    if (drive.convert_p00)
        if (const auto entry = fsdevice_find_p00(drive.dir, name))
            return read_host_file(entry->path, true);
    return path ? dos_file_not_found : dos_permission_denied;
}

fs_opened_t fsdevice_open_for_writing(const fs_drive_t& drive, const std::string& name,
                                      file_type_t type) {
    const std::string host_name = host_name_of(name);
    if (has_wildcard(host_name))
        return dos_invalid_file_name;
    const auto path = host_dir_resolve(drive.dir, host_name);
    if ((path && host_path_is_taken(*path)) ||
        (drive.convert_p00 && fsdevice_find_p00(drive.dir, name)))
        return dos_file_exists;

    if (drive.save_p00)
        return fsdevice_create_p00(drive, {name, type});
    if (!path)
        return dos_permission_denied;
    file_ptr file = util_file_open(*path, create_mode);
    if (!file)
        return creation_failure();
    return writer(std::move(file), *path);
}
