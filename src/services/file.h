// Host files: owned streams, whole files, lines, and replacing a file without risking it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct file_closer_t {
    void operator()(FILE* stream) const { std::fclose(stream); }
};
using file_ptr = std::unique_ptr<FILE, file_closer_t>;

/// Like fopen, but a folder never passes for a file. Null on failure, with errno set.
file_ptr util_file_open(const std::string& name, const char* mode);

/// Closes a stream that was written to, and tells whether everything reached the file.
bool util_file_close(file_ptr stream);

/// The length of the stream's file. The position stays.
size_t util_file_length(FILE* stream);

/// Fills `data` from the stream's position; false if the file ends first.
bool util_file_read(FILE* stream, std::span<uint8_t> data);

/// Writes all of `data` at the stream's position.
bool util_file_write(FILE* stream, std::span<const uint8_t> data);

/// Fills `data` from the given offset; false if the file ends first.
bool util_file_read_at(FILE* stream, size_t offset, std::span<uint8_t> data);

/// Writes all of `data` at the given offset and flushes it to the file.
bool util_file_write_at(FILE* stream, size_t offset, std::span<const uint8_t> data);

/// Everything from the stream's position to its end, or nothing on a read error or if that is more
/// than `limit` bytes.
std::optional<std::vector<uint8_t>> util_file_read_rest(FILE* stream, size_t limit);

/// Fills `data` from the start of the named file.
bool load_file(const std::string& name, std::span<uint8_t> data);

/// Creates or truncates the named file and writes `data` into it.
bool util_file_save(const std::string& name, std::span<const uint8_t> data);

/// Whether a replaced file lives on under its backup name.
enum class backup_t { none, keep };

/// Writes `data` under a fresh name beside the named file and renames it into place, so that a
/// failure leaves an older file of that name whole.
bool util_file_replace(const std::string& name, std::span<const uint8_t> data,
                       backup_t backup = backup_t::none);

/// Whether the name is that of a file which can be read.
bool util_file_exists(const std::string& name);

bool util_file_is_writable(const std::string& name);
bool util_remove_file(const std::string& name);

/// Which file it is, whatever it is called: its device, and its number there.
struct file_identity_t {
    uint64_t device;
    uint64_t inode;

    bool operator==(const file_identity_t&) const = default;
};

/// The file that the stream is open on, or nothing if the host cannot tell.
std::optional<file_identity_t> util_file_identity(FILE* stream);

/// The file that has the name itself, a link included, or nothing if there is none.
std::optional<file_identity_t> util_file_identity(const std::string& name);

/// Moves the file to its backup name, replacing an older backup.
bool util_rename_to_backup(const std::string& name);

/// Moves the backup back to the file's own name.
bool util_restore_backup(const std::string& name);

/// The name of the file that `name` leads to, or `name` itself if there is none.
std::string util_follow_links(const std::string& name);

/// The next line without its line end and the spaces at both ends, or nothing at the end of the
/// file. A line of more than 1023 characters arrives in pieces.
std::optional<std::string> util_get_line(FILE* stream);

std::optional<std::string> util_get_current_dir();

struct split_path_t {
    std::optional<std::string> directory; ///< Empty for the root; absent without a '/'.
    std::string name;
};

/// Splits a path at its last '/'.
split_path_t util_fname_split(const std::string& path);
