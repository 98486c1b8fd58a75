/*
 * Turns the user's key events into changes of RESTORE, the joysticks and the C64's matrix, at most
 * one for each key in a frame. handle_event drops repeats and queues the rest, and
 * play_waiting_events takes them from the front while it may. kbd_next_frame clears the frame's
 * marks and plays on. The joysticks see an event first, and the matrix gets only what they refuse.
 */
#include "frontend/kbd.h"

#include "c64/machine.h"
#include "c64/upcalls.h"
#include "frontend/joystick.h"
#include "machine/keyboard.h"
#include "services/cmdline.h"
#include "services/resources.h"

#include <bitset>
#include <deque>

namespace {

constexpr key_code_t restore_key = key_page_up;

// The lowest bit of "KeymapIndex" has no meaning, and the C64 has a single keymap.
constexpr int indices_per_keymap = 2;
// Indices 0 and 1 both divide down to keymap 0.
constexpr int highest_keymap_index = 1;

struct key_event_t {
    key_code_t key;
    bool pressed;
};

struct {
    // A span owns nothing, so the array given to kbd_init must outlive its use here.
    std::span<const keymap_t> keymaps;
    int keymap_index = 0;
    // This follows what the user reports, even while the event itself still waits in the queue.
    std::bitset<256> held_by_user;
    std::bitset<256> changed_this_frame;
    std::deque<key_event_t> waiting;
} kbd;

bool set_keymap_index(int index) {
    if (index < 0 || index > highest_keymap_index)
        return false;
    kbd.keymap_index = index;
    return true;
}

void set_matrix_key(key_event_t event) {
    const size_t index = kbd.keymap_index / indices_per_keymap;
    if (index >= kbd.keymaps.size())
        return;
    const keymap_t& keymap = kbd.keymaps[index];
    const std::optional<keymap_entry_t>& entry = keymap.keys[event.key];
    if (!entry)
        return;
    keyboard_set_key(entry->row, entry->column, event.pressed);
    if (entry->shift)
        keyboard_set_key(keymap.left_shift.row, keymap.left_shift.column, event.pressed);
}

void play_waiting_events() {
    // If A is pressed and released in one frame, the press plays and marks A, and the release
    // stays at the front. A press of B behind it waits too, which keeps the order.
    while (!kbd.waiting.empty() && !kbd.changed_this_frame[kbd.waiting.front().key]) {
        const key_event_t event = kbd.waiting.front();
        kbd.waiting.pop_front();
        kbd.changed_this_frame[event.key] = true;

        // RESTORE is not used up here: the event still goes on to the joysticks and the matrix.
        if (event.key == restore_key)
            machine_set_restore_key(event.pressed);
        if (!joystick_handle_key(event.key, event.pressed))
            set_matrix_key(event);
    }
}

void handle_event(key_event_t event) {
    if (kbd.held_by_user[event.key] == event.pressed)
        return;
    kbd.held_by_user[event.key] = event.pressed;
    kbd.waiting.push_back(event);
    play_waiting_events();
}

} // namespace

bool kbd_init_resources() {
    return resources_register({{"KeymapIndex", 0, kbd.keymap_index, set_keymap_index}});
}

bool kbd_init_cmdline_options() {
    return cmdline_register_options({
        cmdline_set_from("-keymap", "<number>", "KeymapIndex", "Specify index of used keymap"),
    });
}

void kbd_init(std::span<const keymap_t> keymaps) {
    kbd.keymaps = keymaps;
}

void kbd_handle_keydown(key_code_t key) {
    handle_event({key, true});
}

void kbd_handle_keyup(key_code_t key) {
    handle_event({key, false});
}

// It tries each code, and handle_event ignores those not held. A key pressed in this same frame is
// released only in the next.
void kbd_release_all_keys() {
    for (size_t key = 0; key < kbd.held_by_user.size(); ++key)
        kbd_handle_keyup(static_cast<key_code_t>(key));
}

void kbd_next_frame() {
    kbd.changed_this_frame.reset();
    play_waiting_events();
}
