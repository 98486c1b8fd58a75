/*
 * Formats lines from many modules into one shared stream. log_open hands out a handle that is an
 * index into the stored names, and the function for each level passes it to log_write with its own
 * prefix. Until log_init or log_init_with_file sets a stream, log_write returns at once, though
 * handles can already be opened. The file name is a setting, so a configured name takes effect
 * only if it is stored before log_init runs.
 */
#include "services/log.h"

#include <cstdarg>
#include <utility>
#include <vector>

#include "host/platform.h"
#include "host/upcalls.h"
#include "services/cmdline.h"
#include "services/file.h"
#include "services/resources.h"
#include "services/util.h"

namespace {

struct state_t {
    std::string file_name;
    std::vector<std::string> names;
    FILE* stream = nullptr; // Never closed: a module may log until the very end.
};

// Made early and so destroyed late, because other modules' files log as they are closed.
[[gnu::init_priority(200)]] state_t state;

// Allocates nothing, so that it can also report exhausted memory.
[[gnu::format(printf, 3, 0)]] void log_write(log_t log, const char* level, const char* format,
                                             va_list arguments) {
    // A negative handle turns into a huge index here. LOG_ERR, -1, therefore fails the bounds
    // check and is dropped, while LOG_DEFAULT, -2, is let through explicitly and gets no name
    // prefix.
    const auto index = static_cast<size_t>(log);
    if (!state.stream || (log != LOG_DEFAULT && index >= state.names.size()))
        return;
    if (log != LOG_DEFAULT && !state.names[index].empty())
        std::fprintf(state.stream, "%s: ", state.names[index].c_str());
    std::fputs(level, state.stream);
    std::vfprintf(state.stream, format, arguments);
    std::fputc('\n', state.stream);
    // The lines before a crash are the ones most worth having.
    std::fflush(state.stream);
}

} // namespace

bool log_init_resources() {
    return resources_register({{"LogFileName", "", state.file_name}});
}

bool log_init_cmdline_options() {
    return cmdline_register_options(
        {cmdline_set_from("-logfile", "<name>", "LogFileName", "Specify log file name")});
}

bool log_init() {
    const std::string name =
        state.file_name.empty() ? platform_default_log_file_name() : state.file_name;
    // release() gives up ownership, since the stream must outlive this call. A failed open yields
    // null, which leaves logging off and makes the result false.
    log_init_with_file(name == "-" ? stdout : util_file_open(name, "w").release());
    return state.stream != nullptr;
}

void log_init_with_file(FILE* stream) {
    state.stream = stream;
}

int log_descriptor() {
    return state.stream ? fileno(state.stream) : -1;
}

log_t log_open(const std::string& name) {
    // Names are only appended, so a handle stays valid; the first one is 0.
    state.names.push_back(name);
    return static_cast<log_t>(state.names.size() - 1);
}

void log_info(log_t log, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    log_write(log, "", format, arguments);
    va_end(arguments);
}

void log_warning(log_t log, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    log_write(log, "Warning: ", format, arguments);
    va_end(arguments);
}

void log_error(log_t log, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    log_write(log, "Error: ", format, arguments);
    va_end(arguments);
}

void platform_log_error(const std::string& text) {
    // Passed as an argument, so that a '%' in the text is printed as it stands.
    log_error(LOG_DEFAULT, "%s", text.c_str());
}

void warn(warn_t& channel, int number, const char* format, ...) {
    // The range check comes first because operator[] on the bitset has none: 127 is remembered,
    // 128 goes straight to the log.
    if (number >= 0 && std::cmp_less(number, channel.shown.size())) {
        if (channel.shown[number])
            return;
        channel.shown[number] = true;
    }
    va_list arguments;
    va_start(arguments, format);
    const std::string text = util_vformat(format, arguments);
    va_end(arguments);
    log_info(LOG_DEFAULT, "%s: Warning: %s", channel.name.c_str(), text.c_str());
}

void warn_reset(warn_t& channel) {
    channel.shown.reset();
}
