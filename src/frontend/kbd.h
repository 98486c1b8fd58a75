// The PC's keyboard as the C64's. A key works RESTORE, a joystick or a place in the matrix,
// according to its position and not to the character on it.
//
// The C64 sees input only once a frame, so no key may change twice between two frames. An event
// that would do so waits for the next frame, and so do the events behind it.
#pragma once

#include "frontend/key_codes.h"

#include <array>
#include <optional>
#include <span>

/// The place of a PC key in the matrix.
struct keymap_entry_t {
    uint8_t row = 0;
    uint8_t column = 0;
    /// Whether the left shift key goes down with it.
    bool shift = false;
};

struct keymap_t {
    /// It is indexed by key code, and empty for a key that the C64 does not have.
    std::array<std::optional<keymap_entry_t>, 256> keys;
    keymap_entry_t left_shift;
};

/// Hands over the machine's keymaps, of which the setting "KeymapIndex" chooses one.
void kbd_init(std::span<const keymap_t> keymaps);

/// Report what the user does. The release of a key whose press was not reported is ignored.
void kbd_handle_keydown(key_code_t key);
void kbd_handle_keyup(key_code_t key);

/// Releases the keys that are held. It is for when the window loses the keyboard.
void kbd_release_all_keys();

/// Plays the events that had to wait. It is called once a frame, before the new ones come.
void kbd_next_frame();
