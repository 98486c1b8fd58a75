// The real program on a desktop of its own, seen and worked as a user would.
//
//     desktop_t desktop;
//     child_t yarl = desktop.start_program({"-warp"});
//     ASSERT_TRUE(desktop.wait_for_screen("READY."));
//     desktop.press({"r", "u", "n", "Return"});
//
// Nothing here relies on how fast the machine is: every step waits for what it needs, and throws
// if a tool fails.
#pragma once

#include "host/window.h"

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

/// Asks again and again until the condition holds; false if a generous time passes first.
bool eventually(const std::function<bool()>& condition);

/// Copies the program and its data into the scratch folder, and returns its path there.
std::string install_program();

/// A process that runs in the scratch folder, and does not outlive this object or the test.
class child_t {
public:
    /// It gets no display, and reads its input from a file. `environment` holds further
    /// "NAME=value" entries.
    explicit child_t(std::vector<std::string> command,
                     const std::vector<std::string>& environment = {},
                     const std::string& input = "/dev/null");
    ~child_t();
    child_t(const child_t&) = delete;
    child_t& operator=(const child_t&) = delete;

    void send_signal(int signal) const;

    /// Waits for its end, and returns its exit status, or 128 plus the signal that killed it.
    int wait();

    /// Return what it has written to its two streams so far.
    std::string output() const;
    std::string errors() const;

private:
    std::string stream_prefix_;
    pid_t pid_ = 0;
};

/// An X server, without a window manager until one is started, on a display number that is free.
class desktop_t {
public:
    desktop_t();

    child_t start_program(std::vector<std::string> options = {},
                          const std::string& input = "/dev/null") const;

    /// Starts openbox on the desktop, which it manages once `has_window_manager` says so.
    child_t start_window_manager() const;
    bool has_window_manager() const;

    /// Return the visible window whose title matches a regular expression, now or once there is
    /// one.
    std::optional<std::string> find_window(const std::string& title) const;
    std::string wait_for_window(const std::string& title) const;

    /// Returns the place of the emulated picture on the desktop. Double size needs double scan.
    rect_t picture() const;

    /// Reads the picture as 25 lines of upper-case text, with '?' for what is no character.
    std::string screen() const;
    bool wait_for_screen(const std::string& text) const;

    /// Presses and releases keys, named as for xdotool ("alt+x"), in the window with that title.
    void press(const std::vector<std::string>& keys, const std::string& title = "^YARL: ") const;

    /// Runs xdotool, and returns what it printed.
    std::string xdotool(std::vector<std::string> arguments) const;

private:
    child_t server_;
    std::string display_;
};
