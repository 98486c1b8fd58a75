#include "monitor/script.h"

#include "monitor/files.h"
#include "monitor/language/commands.h"
#include "monitor/output.h"
#include "monitor/radix.h"
#include "services/file.h"
#include "services/util.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <sstream>

namespace {

struct playback_t {
    std::string file_name;
    bool holds_labels = false;
};

struct {
    file_ptr record_file;
    std::string record_file_name;
    std::optional<playback_t> pending_playback;
} state;

void report_record_error() {
    mon_print("Error while recording commands. Output file closed.\n");
}

void play(const std::string& file_name) {
    const file_ptr file = util_file_open(file_name, "rb");
    std::optional<std::vector<uint8_t>> contents;
    if (file) {
        errno = EFBIG; // This stands unless the read fails for a reason of its own.
        contents = util_file_read_rest(file.get(), mon_max_file_size);
    }
    if (!contents)
        return mon_print("Playback for `%s' failed: %s.\n", file_name.c_str(),
                         std::strerror(errno));

    std::istringstream lines{std::string(util_as_text(*contents))};
    for (std::string line; std::getline(lines, line);) {
        mon_strip_line_end(line);
        if (line == "stop")
            break;
        mon_execute_line(line);
    }
}

} // namespace

void mon_record_start(const std::string& file_name) {
    if (state.record_file)
        return mon_print("Recording already in progress. Use 'stop' to end recording.\n");
    state.record_file_name = file_name;
    state.record_file = util_file_open(file_name, "w");
    if (!state.record_file)
        mon_print("Cannot create `%s': %s.\n", file_name.c_str(), std::strerror(errno));
}

void mon_record_stop() {
    if (!state.record_file)
        mon_print("No file is currently being recorded.\n");
    else if (util_file_close(std::move(state.record_file)))
        mon_print("Closed file %s.\n", state.record_file_name.c_str());
    else
        report_record_error();
}

void mon_record_line(const std::string& line) {
    FILE* file = state.record_file.get();
    if (file == nullptr)
        return;
    if (!util_file_write(file, util_as_bytes(line + '\n')) || std::fflush(file) != 0) {
        report_record_error();
        state.record_file.reset();
    }
}

void mon_playback(const std::string& file_name) {
    state.pending_playback = playback_t{.file_name = file_name};
}

void mon_load_labels(const std::string& file_name) {
    state.pending_playback = playback_t{.file_name = file_name, .holds_labels = true};
}

void mon_run_pending_playback() {
    if (!state.pending_playback)
        return;
    const playback_t playback = *state.pending_playback;
    const mon_radix_t radix = mon_radix();
    if (playback.holds_labels)
        mon_set_radix(MON_RADIX_HEXADECIMAL);
    play(playback.file_name);
    if (playback.holds_labels)
        mon_set_radix(radix);
    state.pending_playback.reset();
}

void mon_strip_line_end(std::string& line) {
    while (line.ends_with('\r'))
        line.pop_back();
}
