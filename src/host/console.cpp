#include "host/console.h"

#include "host/signals.h"

#include <array>
#include <cerrno>
#include <cstdio>

#include <poll.h>
#include <unistd.h>

namespace {

/// A signal that another thread takes does not wake this one, so it looks for itself this often.
constexpr int signal_check_ms = 100;

/// What has been read but not yet handed out.
std::string unread;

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

void console_write(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (text.ends_with('\n'))
        std::fflush(stdout);
}

console_read_t console_read_line(std::string& line) {
    std::fflush(stdout);
    size_t line_feed = unread.find('\n');
    while (line_feed == std::string::npos) {
        std::array<char, 4096> buffer{};
        const ssize_t count = read_input(buffer.data(), buffer.size());
        if (count < 0)
            return errno == EINTR || errno == EAGAIN ? console_read_t::interrupted
                                                     : console_read_t::closed;
        // A terminal that has hung up no longer passes for one.
        if (count == 0 && unread.empty())
            return isatty(STDIN_FILENO) != 0 ? console_read_t::interrupted : console_read_t::closed;

        const size_t searched = unread.size();
        unread += count > 0 ? std::string_view(buffer.data(), count) : "\n";
        line_feed = unread.find('\n', searched);
    }
    line = unread.substr(0, line_feed);
    unread.erase(0, line_feed + 1);
    return console_read_t::line;
}
