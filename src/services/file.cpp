#include "services/file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>

#include "host/platform.h"
#include "services/util.h"

namespace fs = std::filesystem;

namespace {

file_identity_t identity_of(const struct stat& status) {
    return {status.st_dev, status.st_ino};
}

bool seek(FILE* stream, size_t offset) {
    return std::fseek(stream, static_cast<long>(offset), SEEK_SET) == 0;
}

// Only what has reached the medium may take the place of an older file.
bool save_to_medium(const std::string& name, std::span<const uint8_t> data) {
    file_ptr stream = util_file_open(name, "w");
    return stream && util_file_write_at(stream.get(), 0, data) &&
           fsync(fileno(stream.get())) == 0 && util_file_close(std::move(stream));
}

} // namespace

file_ptr util_file_open(const std::string& name, const char* mode) {
    std::error_code error;
    if (fs::is_directory(name, error)) {
        errno = EISDIR;
        return nullptr;
    }
    // "e" keeps the stream from the programs that we start.
    return file_ptr(std::fopen(name.c_str(), (std::string(mode) + 'e').c_str()));
}

bool util_file_close(file_ptr stream) {
    const bool failed_before = std::ferror(stream.get());
    return std::fclose(stream.release()) == 0 && !failed_before;
}

size_t util_file_length(FILE* stream) {
    const long position = std::ftell(stream);
    std::fseek(stream, 0, SEEK_END);
    const long length = std::ftell(stream);
    std::fseek(stream, position, SEEK_SET);
    return length < 0 ? 0 : length;
}

bool util_file_read(FILE* stream, std::span<uint8_t> data) {
    return data.empty() || std::fread(data.data(), 1, data.size(), stream) == data.size();
}

bool util_file_write(FILE* stream, std::span<const uint8_t> data) {
    return data.empty() || std::fwrite(data.data(), 1, data.size(), stream) == data.size();
}

bool util_file_read_at(FILE* stream, size_t offset, std::span<uint8_t> data) {
    return seek(stream, offset) && util_file_read(stream, data);
}

bool util_file_write_at(FILE* stream, size_t offset, std::span<const uint8_t> data) {
    return seek(stream, offset) && util_file_write(stream, data) && std::fflush(stream) == 0;
}

std::optional<std::vector<uint8_t>> util_file_read_rest(FILE* stream, size_t limit) {
    std::vector<uint8_t> data;
    std::array<uint8_t, 0x4000> block;
    while (const size_t count = std::fread(block.data(), 1, block.size(), stream)) {
        if (count > limit - data.size())
            return std::nullopt;
        data.insert(data.end(), block.begin(), block.begin() + count);
    }
    if (std::ferror(stream))
        return std::nullopt;
    return data;
}

bool load_file(const std::string& name, std::span<uint8_t> data) {
    const file_ptr stream = util_file_open(name, "r");
    return stream && util_file_read(stream.get(), data);
}

bool util_file_save(const std::string& name, std::span<const uint8_t> data) {
    file_ptr stream = util_file_open(name, "w");
    return stream && util_file_write(stream.get(), data) && util_file_close(std::move(stream));
}

bool util_file_replace(const std::string& name, std::span<const uint8_t> data, backup_t backup) {
    std::error_code error;
    const fs::file_status old = fs::status(name, error);
    // A rename asks only the folder, so it would also replace a device or a protected file.
    if (fs::exists(old) && !(fs::is_regular_file(old) && util_file_is_writable(name)))
        return false;
    const std::string target = util_follow_links(name);
    const auto fresh =
        platform_create_unique_file(fs::path(target).replace_filename(".yarl"), 0666);
    if (!fresh)
        return false;
    if (fs::exists(old))
        fs::permissions(*fresh, old.permissions(), error);

    const bool keep_old = backup == backup_t::keep && fs::exists(old);
    if (save_to_medium(*fresh, data) && (!keep_old || util_rename_to_backup(target))) {
        if (std::rename(fresh->c_str(), target.c_str()) == 0)
            return true;
        if (keep_old)
            util_restore_backup(target);
    }
    util_remove_file(*fresh);
    return false;
}

bool util_file_exists(const std::string& name) {
    return util_file_open(name, "r") != nullptr;
}

bool util_file_is_writable(const std::string& name) {
    return access(name.c_str(), W_OK) == 0;
}

bool util_remove_file(const std::string& name) {
    return unlink(name.c_str()) == 0;
}

std::optional<file_identity_t> util_file_identity(FILE* stream) {
    struct stat status {};
    if (fstat(fileno(stream), &status) != 0)
        return std::nullopt;
    return identity_of(status);
}

std::optional<file_identity_t> util_file_identity(const std::string& name) {
    struct stat status {};
    if (lstat(name.c_str(), &status) != 0)
        return std::nullopt;
    return identity_of(status);
}

bool util_rename_to_backup(const std::string& name) {
    return std::rename(name.c_str(), platform_make_backup_filename(name).c_str()) == 0;
}

bool util_restore_backup(const std::string& name) {
    return std::rename(platform_make_backup_filename(name).c_str(), name.c_str()) == 0;
}

std::string util_follow_links(const std::string& name) {
    std::error_code error;
    const fs::path target = fs::canonical(name, error);
    return error ? name : target.string();
}

std::optional<std::string> util_get_line(FILE* stream) {
    std::array<char, 1024> buffer;
    if (!std::fgets(buffer.data(), buffer.size(), stream))
        return std::nullopt;
    return std::string(util_trim_spaces(util_trim_line_end(buffer.data())));
}

std::optional<std::string> util_get_current_dir() {
    std::error_code error;
    const fs::path folder = fs::current_path(error);
    if (error)
        return std::nullopt;
    return folder;
}

split_path_t util_fname_split(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {std::nullopt, path};
    return {path.substr(0, slash), path.substr(slash + 1)};
}
