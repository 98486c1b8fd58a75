/*
 * Runs another program without a shell and waits for it to end. The child's streams are first
 * collected as a list of file actions, which the spawn call then carries out in the child. The
 * files opened for them stay open here until the wait is over, and a failure at any step gives -1.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/platform.h"
#include "host/upcalls.h"

namespace {

// The standard streams of a child that is yet to be started.
class child_streams_t {
public:
    child_streams_t() {
        posix_spawn_file_actions_init(&actions);
        // Our own input belongs to the monitor.
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    ~child_streams_t() {
        posix_spawn_file_actions_destroy(&actions);
        for (const int file : files)
            close(file);
    }
    // A copy would destroy the same actions and close the same descriptors a second time.
    child_streams_t(const child_streams_t&) = delete;
    child_streams_t& operator=(const child_streams_t&) = delete;

    bool redirect(int stream, const std::string& name) {
        if (name.empty())
            return true;
        // O_CLOEXEC keeps this descriptor out of the started program, while the copy that dup2
        // makes on the standard stream lacks the flag and survives.
        const int file = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (file < 0) {
            const char* reason = std::strerror(errno);
            platform_log_error("open(\"" + name + "\") failed: " + reason + ".");
            return false;
        }
        files.push_back(file);
        return posix_spawn_file_actions_adddup2(&actions, file, stream) == 0;
    }

    posix_spawn_file_actions_t actions;

private:
    std::vector<int> files;
};

int wait_for(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        // Signal handlers installed without SA_RESTART interrupt the wait, so it is repeated until
        // the child has really been collected.
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

int platform_spawn(const std::vector<std::string>& arguments, const std::string& stdout_file,
                   const std::string& stderr_file) {
    child_streams_t streams;
    if (!streams.redirect(STDOUT_FILENO, stdout_file) ||
        !streams.redirect(STDERR_FILENO, stderr_file))
        return -1;

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // The list has to end with a null pointer. The others point into the caller's strings, which
    // outlive the spawn call.
    argv.push_back(nullptr);

    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], &streams.actions, nullptr, argv.data(), environ) != 0)
        return -1;
    return wait_for(child);
}
