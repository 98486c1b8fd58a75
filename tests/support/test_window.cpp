/*
 * Implements the host's window calls on one shared record, `test_window`. What the emulator shows
 * is stored there for a test to read, and what it asks is answered from fields that the test sets
 * beforehand. Queued events run when the emulator dispatches, so they act in the middle of its own
 * run.
 */
#include "support/test_window.h"

test_window_t test_window;

std::vector<std::string> test_window_t::messages() const {
    std::vector<std::string> texts;
    texts.reserve(boxes.size());
    for (const test_box_t& box : boxes)
        texts.push_back(box.text);
    return texts;
}

void window_system_start() {}

void window_system_stop() {
    test_window.is_open = false;
}

void window_system_abandon() {}

bool window_open(const std::string& title, int width, int height) {
    // A refusal leaves the title, size and pixels of the record as they were.
    if (test_window.refuse_to_open)
        return false;
    test_window.is_open = true;
    window_set_title(title);
    window_resize(width, height);
    return true;
}

void window_resize(int width, int height) {
    test_window.width = width;
    test_window.height = height;
    // The whole picture turns black, even if the size stays the same.
    test_window.pixels.assign(width * height, window_black);
}

window_surface_t window_surface() {
    return {test_window.pixels, test_window.width, test_window.height};
}

void window_invalidate(const rect_t& area) {
    ++test_window.updates;
    test_window.last_update = area;
}

void window_set_title(const std::string& title) {
    test_window.title = title;
}

void window_show_drives(std::span<const drive_indicator_t> drives) {
    test_window.drives.assign(drives.begin(), drives.end());
}

void window_dispatch_events() {
    ++test_window.dispatches;
    while (!test_window.events.empty()) {
        // The event leaves the queue before it runs, so it may queue others, which this same loop
        // then runs.
        const std::function<void()> event = std::move(test_window.events.front());
        test_window.events.pop_front();
        event();
    }
}

void window_show_message(message_kind_t, const std::string& caption, const std::string& text) {
    test_window.boxes.push_back({caption, text});
}

answer_t window_ask(const std::string& caption, const std::string& text, answer_t) {
    // Questions join the messages in one list, which keeps their order.
    test_window.boxes.push_back({caption, text});
    return test_window.answer;
}
