// A folder of the test's own, and whole files in it. The fixtures throw if they cannot do their
// job.
#pragma once

#include <sys/resource.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using bytes_t = std::vector<uint8_t>;

/// This process's private folder. It is removed at exit, after the emulator has shut down.
const std::string& scratch_dir();

/// The full name of a file in that folder.
std::string scratch_path(const std::string& name);

/// Writes a file (a relative name lies in the scratch folder), creating its folders, and returns
/// its full name.
std::string write_file(const std::string& name, std::span<const uint8_t> data);
std::string write_text(const std::string& name, std::string_view text);

/// Reads a file; a relative name lies in the scratch folder.
bytes_t read_file(const std::string& name);
std::string read_text(const std::string& name);

/// Sends the log to the scratch folder, for tests that do not start the whole program.
void capture_log();

/// Everything logged so far, by the started program or since `capture_log`.
std::string log_text();

/// A full disk: while it lives, no write reaches beyond the given offset of any file.
class full_disk_t {
public:
    explicit full_disk_t(size_t largest_file);
    ~full_disk_t();
    full_disk_t(const full_disk_t&) = delete;
    full_disk_t& operator=(const full_disk_t&) = delete;

private:
    rlimit old_limit{};
};

/// A disk with no inodes left: from now on, the kernel refuses with `error` (ENOSPC, or EDQUOT for
/// a user whose quota is used up) to create any file that must be new, as fopen's "x" and mkstemp
/// do. It does so for the calling thread and for the threads and programs that this thread starts
/// afterwards, but not for the process's other threads. A later call replaces the error.
void refuse_new_files(int error);

/// A read-only folder: while it lives, no file in it can be made, replaced or removed by this
/// thread, even as root, whose right to override permissions it gives up meanwhile. (A program
/// that it starts as root has that right again.)
class read_only_folder_t {
public:
    /// A relative name lies in the scratch folder. It is created if need be.
    explicit read_only_folder_t(const std::string& name);
    ~read_only_folder_t();
    read_only_folder_t(const read_only_folder_t&) = delete;
    read_only_folder_t& operator=(const read_only_folder_t&) = delete;

private:
    std::string path_;
    uint32_t old_effective_ = 0;
};
