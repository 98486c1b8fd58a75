/*
 * Opens packed files through an unpacked temporary copy and packs a changed copy back on close.
 * zfopen enters each stream in a list that the whole module shares. Closing, whether by zfclose, a
 * dropped pointer or zfile_close_all, looks the stream up there and takes its entry off the list.
 * The order is then fixed: close the stream, pack the copy, run the close action, and last drop
 * the entry with its temporary folder.
 */
#include "services/zfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <list>

#include "host/platform.h"
#include "services/file.h"
#include "services/log.h"
#include "services/zfile_formats.h"

namespace {

using contents_t = std::optional<std::vector<uint8_t>>;

struct zfile_t {
    FILE* stream = nullptr;
    std::string given_name; // Absolute: the current folder may change while the file is open.
    zfile_type_t type = ZFILE_TYPE_NONE;
    zfile_temporary_t copy;
    bool write_back = false;
    contents_t unpacked; // What the copy held at first.
    zfile_close_action_t close_action = ZFILE_CLOSE_KEEP;
    std::string request;
};

struct state_t {
    log_t log = LOG_ERR;
    std::list<std::unique_ptr<zfile_t>> files; // Newest first.
};

// Made early and so destroyed late: other modules' statics hold streams.
[[gnu::init_priority(201)]] state_t state;

contents_t contents_of(const std::string& name) {
    constexpr size_t largest_medium = 256 << 20;
    const file_ptr stream = util_file_open(name, "r");
    return stream ? util_file_read_rest(stream.get(), largest_medium) : std::nullopt;
}

// If the changes cannot be packed, the copy is the only place that has them.
bool write_back(zfile_t& file, bool copy_is_whole) {
    const std::string copy = *file.copy.name();
    // An unchanged copy is not packed, so the given file stays untouched. `unpacked` is tested
    // first because two failed reads would compare equal and the changes would be lost.
    if (file.unpacked && file.unpacked == contents_of(copy))
        return true;
    // If fclose failed, the copy may be cut short and must not replace the given file.
    if (copy_is_whole && zfile_compress(copy, file.given_name, file.type, state.log))
        return true;
    log_error(state.log, "Cannot write `%s' back; the changed file is kept as `%s'.",
              file.given_name.c_str(), copy.c_str());
    file.copy.keep();
    return false;
}

void run_close_action(const zfile_t& file) {
    const char* name = file.given_name.c_str();
    // The line on standard output is the program's own, word for word.
    std::printf("zfile_close_action(%d): file='%s', request_str='%s'\n", file.close_action, name,
                file.request.c_str());
    if (!util_remove_file(name))
        log_error(LOG_DEFAULT, "Cannot unlink `%s': %s", name, std::strerror(errno));
}

bool close_stream(FILE* stream) {
    const auto found =
        std::ranges::find_if(state.files, [&](const auto& file) { return file->stream == stream; });
    if (found == state.files.end())
        return true; // `zfile_close_all` has been there.
    const std::unique_ptr<zfile_t> file = std::move(*found);
    state.files.erase(found);

    // fclose writes out what is still buffered, so it must come before write_back reads the copy.
    const bool closed = std::fclose(stream) == 0;
    const bool packed = !file->write_back || write_back(*file, closed);
    if (file->close_action == ZFILE_CLOSE_DELETE)
        run_close_action(*file);
    return closed && packed;
}

} // namespace

void zfile_closer_t::operator()(FILE* stream) const {
    close_stream(stream);
}

zfile_ptr zfopen(const std::string& name, const char* mode) {
    if (state.log == LOG_ERR)
        state.log = log_open("ZFile");
    const bool write_mode = std::strpbrk(mode, "wa+") != nullptr;
    if (!util_file_exists(name) || (write_mode && !util_file_is_writable(name)))
        return nullptr;

    auto file = std::make_unique<zfile_t>();
    file->given_name = platform_expand_path(name);
    file->type = zfile_try_uncompress(name, file->copy, write_mode);
    const bool plain = file->type == ZFILE_TYPE_NONE;
    file->write_back = write_mode && !plain;
    // The entry goes before errno is set, since removing its folder could change errno.
    if (file->write_back && !zfile_can_compress(file->type)) {
        file.reset();
        errno = EACCES;
        return nullptr;
    }
    // Read before the copy is opened, because a "w" mode empties it.
    if (file->write_back)
        file->unpacked = contents_of(*file->copy.name());

    // The entry keeps only a bare pointer; the returned zfile_ptr owns the stream.
    file->stream = util_file_open(plain ? name : *file->copy.name(), mode).release();
    if (!file->stream)
        return nullptr;
    state.files.push_front(std::move(file));
    return zfile_ptr(state.files.front()->stream);
}

bool zfclose(zfile_ptr stream) {
    // Released first, or the pointer's own closer would run as well.
    return close_stream(stream.release());
}

bool zfile_close_action(const std::string& name, zfile_close_action_t action,
                        const std::string& request) {
    // With one name open twice, the stream opened last gets the action.
    for (const auto& file : state.files) {
        if (file->given_name == platform_expand_path(name)) {
            file->close_action = action;
            file->request = request;
            return true;
        }
    }
    return false;
}

void zfile_close_all() {
    // Each call takes the front entry off the list, so the loop ends.
    while (!state.files.empty())
        close_stream(state.files.front()->stream);
}
