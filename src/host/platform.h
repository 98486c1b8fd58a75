// What the program asks of the operating system: its own place, paths, folders and other programs.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The running program's file, however it was started.
std::filesystem::path platform_executable_path();

/// Remembers the program's file, from which its name and folder follow. Called first of all.
void platform_startup(const std::filesystem::path& executable);

/// The program's file name up to its first '.'.
std::string platform_program_name();

/// The program's folder, without a closing '/'.
std::string platform_boot_path();

/// The ';'-separated folders in which ROMs and palettes are looked for: the machine's own and
/// "DRIVES" in the current folder, the same two beside the program, and last the free ROMs.
std::string platform_default_sysfile_pathlist(const std::string& machine_name);

/// "yarl.ini" beside the program.
std::string platform_default_resource_file_name();

/// "yarl.log" beside the program.
std::string platform_default_log_file_name();

/// The name with its last character replaced by '~'.
std::string platform_make_backup_filename(std::string name);

/// Whether the path does not begin with '/'. The empty path is relative.
bool platform_path_is_relative(std::string_view path);

/// The path made absolute, so that it still names the same file after a change of folder.
std::string platform_expand_path(const std::string& path);

/// The sorted names in a folder, "." and ".." among them, or nothing if it cannot be read.
std::optional<std::vector<std::string>> platform_scan_directory(const std::string& folder);

/// Creates an empty file of an unpredictable name that begins with `prefix`, never reusing a file
/// or link that is already there, and returns its name. `mode` is reduced by the umask.
std::optional<std::string> platform_create_unique_file(const std::string& prefix, unsigned mode);

/// Gives a file another name, unless that name is taken. On failure errno says why: EEXIST for a
/// taken name.
bool platform_move_file(const std::string& from, const std::string& to);

/// Creates a fresh temporary folder that only its owner can enter, and returns its name.
std::optional<std::string> platform_create_private_directory();

/// Runs the program `arguments[0]`, found on the PATH, without a shell, and waits for it. Its
/// output streams go into the named files, where names are given. Returns its exit status, or -1
/// if it could not be started or was killed.
int platform_spawn(const std::vector<std::string>& arguments, const std::string& stdout_file = {},
                   const std::string& stderr_file = {});
