// The console on real pipes and terminals, alone and with the monitor on it.

#include "host/console.h"

#include "core/upcalls.h"
#include "services/util.h"
#include "support/scratch.h"
#include "support/test_console_window.h"
#include "support/test_machine.h"

#include <gmock/gmock.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

/// Makes a pipe the standard input, and returns its other end.
int pipe_to_input() {
    int ends[2] = {};
    EXPECT_EQ(pipe(ends), 0);
    dup2(ends[0], STDIN_FILENO);
    return ends[1];
}

void type(int descriptor, std::string_view text) {
    EXPECT_EQ(write(descriptor, text.data(), text.size()), text.size());
}

std::string next_input() {
    std::string line;
    switch (console_read_line(line)) {
    case console_read_t::line: return line;
    case console_read_t::interrupted: return "(interrupted)";
    default: return "(closed)";
    }
}

sighandler_t sigint_handler() {
    struct sigaction action {};
    sigaction(SIGINT, nullptr, &action);
    return action.sa_handler;
}

/// Opens the monitor on an input that stays open. The exit handlers show the log.
void run_monitor(
    std::string_view typed, const std::function<void()>& meanwhile = [] {}) {
    scratch_dir();
    std::atexit([] { std::cerr << log_text(); });
    test_machine_start({"-console"});
    type(pipe_to_input(), typed);
    meanwhile();
    mon_enter(MEMSPACE_COMPUTER);
    test_machine_run_frames(1);
}

} // namespace

TEST(Console, APipeGivesWholeLinesAndItsUnfinishedLastOne) {
    const int keyboard = pipe_to_input();
    const std::string long_line(10000, 'x');
    type(keyboard, long_line + "\n\nlast");
    close(keyboard);
    for (const std::string& expected : {long_line, {}, {"last"}, {"(closed)"}})
        EXPECT_EQ(next_input(), expected);
}

TEST(Console, ATerminalOutlivesItsEndOfInputKeyButNotAHangUp) {
    const int keyboard = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_EQ(unlockpt(keyboard), 0);
    dup2(open(ptsname(keyboard), O_RDWR | O_NOCTTY), STDIN_FILENO);
    type(keyboard, "\4more\n");
    EXPECT_EQ(next_input(), "(interrupted)");
    EXPECT_EQ(next_input(), "more");
    close(keyboard);
    EXPECT_EQ(next_input(), "(closed)");
}

TEST(Console, WithoutInputOfItsOwnTheMonitorHasAWindowForAsLongAsItRuns) {
    scratch_dir();
    test_machine_start({"-console"});
    test_console_window.desktop = true;
    dup2(open("/dev/null", O_RDONLY), STDIN_FILENO);
    test_console_window.input = {"m 0 0", ""};
    testing::internal::CaptureStdout();
    mon_enter(MEMSPACE_COMPUTER);
    console_write("hit between two sessions\n");

    // The empty line repeats the one before it, and closing the window resumes the machine.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "hit between two sessions\n");
    const std::string& screen = test_console_window.screen;
    EXPECT_THAT(screen, testing::StartsWith("\n** Monitor\n(C:$"));
    EXPECT_THAT(screen, testing::EndsWith("\n(C:$0001) \n"));
    EXPECT_EQ(util_split(screen, '>').size(), 3);
    EXPECT_FALSE(test_console_window.is_open);
    EXPECT_EQ(test_console_window.openings, 1);

    // A pipe is the user's input, which the monitor reads as ever.
    type(pipe_to_input(), "m 0 0\nx\n");
    testing::internal::CaptureStdout();
    mon_enter(MEMSPACE_COMPUTER);
    EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::HasSubstr(">C:0000"));
    EXPECT_EQ(test_console_window.openings, 1);
}

TEST(Console, WithoutInputOrDesktopTheMonitorResumesAtOnce) {
    scratch_dir();
    test_machine_start({"-console"});
    dup2(open("/dev/null", O_RDONLY), STDIN_FILENO);
    testing::internal::CaptureStdout();
    mon_enter(MEMSPACE_COMPUTER);
    // The console asks for its window, and without a desktop stays on the standard streams.
    EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::StartsWith("\n** Monitor\n(C:$"));
    EXPECT_EQ(test_console_window.openings, 1);
    EXPECT_EQ(test_console_window.screen, "");
}

TEST(ConsoleDeathTest, QuitEndsTheProgramInOrderAlsoFromATracepoint) {
    EXPECT_EXIT(run_monitor("quit\n"), testing::ExitedWithCode(0), "Exiting");
    EXPECT_EXIT(run_monitor("tr 0 ffff\ncommand 1 \"quit\"\nx\n"), testing::ExitedWithCode(0),
                "Exiting");
}

TEST(ConsoleDeathTest, SigintLeavesThePromptOpenAndSigtermEndsTheProgramInOrder) {
    const auto send_soon = [] {
        std::thread([programs_handler = sigint_handler()] {
            // SIGINT is the monitor's only once it has opened, however long that takes.
            while (sigint_handler() == programs_handler)
                std::this_thread::yield();
            for (const int number : {SIGINT, SIGTERM}) {
                kill(getpid(), number);
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        }).detach();
    };
    EXPECT_EXIT(run_monitor("", send_soon), testing::ExitedWithCode(255),
                util_format("Received signal %d.*Exiting", SIGTERM));
}

TEST(ConsoleDeathTest, AnOutputThatNobodyReadsEndsTheProgramInOrder) {
    const auto break_output = [] {
        int ends[2] = {};
        ASSERT_EQ(pipe(ends), 0);
        close(ends[0]);
        dup2(ends[1], STDOUT_FILENO);
    };
    EXPECT_EXIT(run_monitor("", break_output), testing::ExitedWithCode(255), "Exiting");
}
