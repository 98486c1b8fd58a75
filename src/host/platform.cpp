/*
 * Answers the program's questions about paths and files on Linux. The default file names and ROM
 * folders are derived from one stored path, so platform_startup has to run before the functions
 * that use it. File system errors are taken as error codes and turned into return values instead
 * of exceptions.
 */
#include "host/platform.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace fs = std::filesystem;

namespace {

fs::path executable_path;

} // namespace

fs::path platform_executable_path() {
    std::error_code error;
    // The kernel's link names the running binary even if it was started through the PATH or a
    // symbolic link. On an error the result is an empty path.
    return fs::read_symlink("/proc/self/exe", error);
}

void platform_startup(const fs::path& executable) {
    executable_path = executable;
}

std::string platform_program_name() {
    const std::string name = executable_path.filename();
    // Without a '.', find returns npos and substr keeps the whole name.
    return name.substr(0, name.find('.'));
}

std::string platform_boot_path() {
    // A bare file name has no parent, and "." keeps the names built from this from starting at the
    // root.
    return executable_path.has_parent_path() ? executable_path.parent_path() : ".";
}

std::string platform_default_sysfile_pathlist(const std::string& machine_name) {
    const std::string boot = platform_boot_path();
    return machine_name + ";DRIVES;" + boot + "/" + machine_name + ";" + boot + "/DRIVES;" +
           YARL_FREE_ROM_DIR;
}

std::string platform_default_resource_file_name() {
    return platform_boot_path() + "/yarl.ini";
}

std::string platform_default_log_file_name() {
    return platform_boot_path() + "/yarl.log";
}

std::string platform_make_backup_filename(std::string name) {
    if (!name.empty())
        name.pop_back();
    // "yarl.ini" becomes "yarl.in~", and an empty name becomes "~".
    return name + '~';
}

bool platform_path_is_relative(std::string_view path) {
    return !path.starts_with('/');
}

std::string platform_expand_path(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return error ? path : absolute.string();
}

std::optional<std::vector<std::string>> platform_scan_directory(const std::string& folder) {
    std::vector<std::string> names{".", ".."};
    std::error_code error;
    // A failure to open the folder or to step to the next entry sets the error and turns the
    // iterator into the end, so the one check after the loop covers both.
    for (fs::directory_iterator entry(folder, error), end; entry != end; entry.increment(error))
        names.push_back(entry->path().filename());
    if (error)
        return std::nullopt;
    std::ranges::sort(names);
    return names;
}

std::optional<std::string> platform_create_unique_file(const std::string& prefix, unsigned mode) {
    std::random_device random;
    do {
        const std::string name = prefix + std::to_string(random()) + std::to_string(random());
        // O_EXCL makes the test and the creation a single step and refuses a symbolic link too.
        // Only a name that is taken leads to another try; other errors end the loop.
        const int file = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (file >= 0) {
            close(file);
            return name;
        }
    } while (errno == EEXIST);
    return std::nullopt;
}

bool platform_move_file(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // These two mean that the flag or the call is not supported. Any other error, EEXIST among
    // them, is final, and errno is left for the caller.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // Some network and foreign file systems cannot look and move in one step.
    if (access(to.c_str(), F_OK) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

std::optional<std::string> platform_create_private_directory() {
    std::error_code error;
    const fs::path parent = fs::temp_directory_path(error);
    std::string name = platform_expand_path(parent / "yarl-XXXXXX");
    // The X's are overwritten in place with the chosen characters, so the string returned is the
    // real name.
    if (error || !mkdtemp(name.data()))
        return std::nullopt;
    return name;
}
