// The commands of the file-system device.

#include "host/platform.h"
#include "media/fsdevice/drive.h"
#include "media/fsdevice/p00.h"
#include "services/util.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace fs = std::filesystem;

namespace {

dos_code_t change_directory(host_dir_t& dir, const fs::path& place) {
    // Looking at "." needs the same right as entering the directory.
    std::error_code error;
    if (!fs::is_directory(host_dir_path(dir, place) / ".", error))
        return host_error_code(error.value(), dos_file_not_found);
    dir.current = place;
    return dos_ok;
}

dos_code_t make_directory(host_dir_t& dir, const fs::path& place) {
    const fs::path path = host_dir_path(dir, place);
    if (host_path_is_taken(path))
        return dos_file_exists;
    std::error_code error;
    if (fs::create_directory(path, error))
        return dos_ok;
    return host_error_code(error.value(),
                           error.value() == ENOENT ? dos_file_not_found : dos_invalid_command);
}

dos_code_t remove_directory(host_dir_t& dir, const fs::path& place) {
    if (place.empty())
        return dos_permission_denied;
    const fs::path path = host_dir_path(dir, place);
    std::error_code error;
    if (fs::is_directory(fs::symlink_status(path, error)) && fs::remove(path, error))
        return dos_ok;
    return host_error_code(error.value(), dos_directory_not_empty);
}

template <dos_code_t (*action)(host_dir_t&, const fs::path&)>
dos_code_t on_directory(fs_drive_t& drive, std::string_view name) {
    const auto place = host_dir_locate(drive.dir, host_name_of(name));
    return place ? action(drive.dir, *place) : dos_permission_denied;
}

/// The host would let a write-protected file go, but that is how a user locks one.
bool is_locked(const fs::path& path) {
    std::error_code ignored;
    return (fs::status(path, ignored).permissions() & fs::perms::owner_write) == fs::perms::none;
}

dos_code_t remove_file(const fs::path& path) {
    if (!host_path_is_file(path))
        return dos_file_not_found;
    if (is_locked(path))
        return dos_permission_denied;
    std::error_code error;
    return fs::remove(path, error) ? dos_files_scratched
                                   : host_error_code(error.value(), dos_file_not_found);
}

dos_code_t scratch(fs_drive_t& drive, std::string_view name) {
    if (const auto entry = fsdevice_find_p00(drive.dir, name))
        return remove_file(entry->path);
    if (drive.hide_cbm_files)
        return dos_file_not_found;
    const auto path = host_dir_resolve(drive.dir, host_name_of(name));
    return path ? remove_file(*path) : dos_permission_denied;
}

/// Returns 0 or the host's error. Where it can, the host looks for a file of the new name and
/// renames in one step, so a file that another program has just made under that name stays.
int rename_to_new_name(const fs::path& from, const fs::path& to) {
    if (!platform_move_file(from.string(), to.string()))
        return errno;
    fsdevice_follow_rename(to);
    return 0;
}

dos_code_t rename_container(const host_dir_t& dir, const fs::path& path,
                            const container_t& renamed) {
    const file_ptr file = util_file_open(path, "r+");
    auto header = file ? p00_read_header(file.get()) : std::nullopt;
    if (!header)
        return dos_file_not_found;
    header->name = renamed.name;
    if (!p00_write_header(file.get(), *header))
        return dos_file_not_found;

    // The host name is only a courtesy, and stays if it cannot follow.
    if (util_equal_nocase(path.stem().string(), p00_base_name(renamed.name)))
        return dos_ok;
    for (const fs::path& target : host_dir_free_p00_paths(dir, renamed))
        if (rename_to_new_name(path, target) == 0)
            break;
    return dos_ok;
}

dos_code_t rename_host_file(const host_dir_t& dir, const std::string& old_name,
                            const std::string& new_name) {
    const auto from = host_dir_locate(dir, old_name);
    auto to = host_dir_locate(dir, new_name);
    if (!from || !to || from->empty() || to->empty())
        return dos_permission_denied;
    // A drive reports a taken new name before a missing old file; the host, the other way round.
    if (to != from && host_path_is_taken(host_dir_path(dir, *to)))
        return dos_file_exists;
    // A name that differs only in case has found the old file again. A folder that ignores case
    // sees that name as taken by the file itself, so the file is simply respelt.
    const bool respelling = to == from;
    const fs::path spelling = fs::path(new_name).filename();
    if (respelling && util_equal_nocase(spelling.string(), to->filename().string()))
        to->replace_filename(spelling);

    const fs::path source = host_dir_path(dir, *from);
    const fs::path target = host_dir_path(dir, *to);
    if (!host_path_is_taken(source))
        return dos_file_not_found;
    if (source == target)
        return dos_ok;
    std::error_code respelt;
    if (respelling) {
        fs::rename(source, target, respelt);
        if (!respelt)
            fsdevice_follow_rename(target);
    }
    const int error = respelling ? respelt.value() : rename_to_new_name(source, target);
    if (error == EEXIST)
        return dos_file_exists;
    return error != 0 ? host_error_code(error, dos_file_not_found) : dos_ok;
}

dos_code_t rename(fs_drive_t& drive, std::string_view argument) {
    const std::string_view new_name = text_before(argument, '=');
    const std::string_view old_name = text_after(argument, '=').value_or("");
    if (new_name.empty() || old_name.empty())
        return dos_syntax_error;
    // A name that a file could not be saved under cannot be given to one either.
    if (has_wildcard(host_name_of(new_name)))
        return dos_invalid_file_name;
    // A drive never lets two files have one name, so another file of the new name stays as it is.
    const auto entry = fsdevice_find_p00(drive.dir, old_name);
    if (const auto other =
            drive.convert_p00 ? fsdevice_find_p00(drive.dir, new_name) : std::nullopt;
        other && (!entry || other->path != entry->path))
        return dos_file_exists;
    if (entry && entry->container) {
        const auto plain = host_dir_resolve(drive.dir, host_name_of(new_name));
        if (!drive.hide_cbm_files && plain && host_path_is_taken(*plain))
            return dos_file_exists;
        return rename_container(drive.dir, entry->path,
                                {std::string(new_name), entry->container->type});
    }
    if (drive.hide_cbm_files)
        return dos_file_not_found;
    return rename_host_file(drive.dir, host_name_of(old_name), host_name_of(new_name));
}

} // namespace

dos_code_t fsdevice_run_command(fs_drive_t& drive, std::string_view line) {
    while (line.ends_with('\r'))
        line.remove_suffix(1);
    line = text_before(line, '\0');
    const std::string_view argument = text_after(line, ':').value_or("");
    if (argument.empty())
        return dos_syntax_error;

    std::string word = host_name_of(text_before(line, ':'));
    word.erase(0, word.find_first_not_of(' '));
    if (word == "cd")
        return on_directory<change_directory>(drive, argument);
    if (word == "md")
        return on_directory<make_directory>(drive, argument);
    if (word == "rd")
        return on_directory<remove_directory>(drive, argument);
    if (word.starts_with('s'))
        return scratch(drive, argument);
    if (word.starts_with('r'))
        return rename(drive, argument);
    return dos_syntax_error;
}
