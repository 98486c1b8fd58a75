#include "host/console.h"

#include "host/console_window.h"
#include "host/signals.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <utility>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/// A signal that another thread takes does not wake this one, so it looks for itself this often.
constexpr int signal_check_ms = 100;

struct {
    /// What has been read but not yet handed out.
    std::string unread;
    /// Set while the console is open and is to be a window.
    bool wants_window = false;
    bool in_window = false;
    /// What was written before the window was opened.
    std::string early_output;
} state;

/// A terminal, a pipe or a file is input the user gave. The null device of a desktop's launcher,
/// or no input at all, is none.
bool has_given_input() {
    struct stat input {};
    if (isatty(STDIN_FILENO) != 0)
        return true;
    return fstat(STDIN_FILENO, &input) == 0 &&
           (S_ISFIFO(input.st_mode) || S_ISREG(input.st_mode) || S_ISSOCK(input.st_mode));
}

void write_standard_output(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (text.ends_with('\n'))
        std::fflush(stdout);
}

/// Opens the window that is wanted, or falls back to the standard streams where there is none.
void open_window() {
    state.wants_window = false;
    state.in_window = console_window_open();
    const std::string output = std::exchange(state.early_output, {});
    console_write(output);
}

/// Like `read`, but any request to quit ends the wait with EINTR.
ssize_t read_input(char* buffer, size_t size) {
    pollfd input = {.fd = STDIN_FILENO, .events = POLLIN};
    while (platform_pending_signal() == 0) {
        const int ready = poll(&input, 1, signal_check_ms);
        if (ready != 0)
            return ready < 0 ? -1 : read(STDIN_FILENO, buffer, size);
    }
    errno = EINTR;
    return -1;
}

} // namespace

void console_open() {
    state.wants_window = !has_given_input();
}

void console_close() {
    if (std::exchange(state.in_window, false))
        console_window_close();
    state.wants_window = false;
    write_standard_output(std::exchange(state.early_output, {}));
}

void console_write(std::string_view text) {
    if (state.in_window)
        console_window_write(text);
    else if (state.wants_window)
        state.early_output += text;
    else
        write_standard_output(text);
}

console_read_t console_read_line(std::string& line) {
    if (state.wants_window)
        open_window();
    if (state.in_window)
        return console_window_read_line(line);
    std::fflush(stdout);
    size_t line_feed = state.unread.find('\n');
    while (line_feed == std::string::npos) {
        std::array<char, 4096> buffer{};
        const ssize_t count = read_input(buffer.data(), buffer.size());
        if (count < 0)
            return errno == EINTR || errno == EAGAIN ? console_read_t::interrupted
                                                     : console_read_t::closed;
        // A terminal that has hung up no longer passes for one.
        if (count == 0 && state.unread.empty())
            return isatty(STDIN_FILENO) != 0 ? console_read_t::interrupted : console_read_t::closed;

        const size_t searched = state.unread.size();
        state.unread += count > 0 ? std::string_view(buffer.data(), count) : "\n";
        line_feed = state.unread.find('\n', searched);
    }
    line = state.unread.substr(0, line_feed);
    state.unread.erase(0, line_feed + 1);
    return console_read_t::line;
}
