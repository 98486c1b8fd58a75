// The test host's window: it keeps what the emulator shows, and plays the user's part.
#pragma once

#include "host/window.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

struct test_box_t {
    std::string caption;
    std::string text;

    bool operator==(const test_box_t&) const = default;
};

struct test_window_t {
    /// Set this to have `window_open` fail.
    bool refuse_to_open = false;
    /// The answer to every question.
    answer_t answer = answer_t::no;
    /// What the user does: the next `window_dispatch_events` runs and removes all of these.
    std::deque<std::function<void()>> events;

    bool is_open = false;
    std::string title;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    std::vector<drive_indicator_t> drives;
    /// Every message and question so far, oldest first.
    std::vector<test_box_t> boxes;
    /// How often events were dispatched, which is once a frame.
    int dispatches = 0;
    /// How often a part of the picture was shown anew, and which part that was last.
    int updates = 0;
    rect_t last_update;

    /// Returns the colour at a place in the picture as 0xRRGGBB.
    uint32_t rgb(int x, int y) const { return pixels.at(y * width + x) & 0xffffff; }

    /// Returns the texts of `boxes`.
    std::vector<std::string> messages() const;
};

extern test_window_t test_window;
