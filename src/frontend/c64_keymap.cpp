// The C64's keyboard, laid over the PC's by position.

#include "c64/upcalls.h"
#include "frontend/kbd.h"

namespace {

// clang-format off
constexpr key_code_t matrix[8][8] = {
    {key_backspace, key_enter, key_right, key_f7, key_f1, key_f3, key_f5, key_down},
    {key_3, key_w, key_a, key_4, key_z, key_s, key_e, key_left_shift},
    {key_5, key_r, key_d, key_6, key_c, key_f, key_letter_t, key_x},
    {key_7, key_y, key_g, key_8, key_b, key_h, key_u, key_v},
    {key_9, key_i, key_j, key_0, key_m, key_k, key_o, key_n},
    {key_minus, key_p, key_l, key_equals, key_period, key_semicolon, key_left_bracket, key_comma},
    {key_insert, key_right_bracket, key_quote, key_home, key_right_shift, key_backslash,
     key_delete, key_slash},
    {key_1, key_backquote, key_tab, key_2, key_space, key_left_ctrl, key_q, key_esc},
};
// clang-format on

const keymap_t c64_keymap = [] {
    // The matrix has to be entered first, because the aliases and shifted keys below copy their
    // positions from these entries.
    keymap_t keymap;
    for (uint8_t row = 0; row < 8; ++row) {
        for (uint8_t column = 0; column < 8; ++column)
            keymap.keys[matrix[row][column]] = keymap_entry_t{row, column, false};
    }
    // Left SHIFT sits at row 1, column 7 of the matrix.
    keymap.left_shift = *keymap.keys[key_left_shift];
    // An alias shares the whole entry, so both PC keys stand for one C64 key: here row 6, column
    // 1.
    keymap.keys[key_numpad_star] = keymap.keys[key_right_bracket];
    keymap.keys[key_caps_lock] = keymap.keys[key_esc];

    // The C64 has two cursor keys and four function keys, and reaches the others with SHIFT.
    const auto shifted = [&](key_code_t key) {
        // Reads an existing entry, so the key passed in must already be in the map. For key_right,
        // at row 0, column 2, it gives {0, 2, true}.
        return keymap_entry_t{keymap.keys[key]->row, keymap.keys[key]->column, true};
    };
    keymap.keys[key_left] = shifted(key_right);
    keymap.keys[key_up] = shifted(key_down);
    keymap.keys[key_f2] = shifted(key_f1);
    keymap.keys[key_f4] = shifted(key_f3);
    keymap.keys[key_f6] = shifted(key_f5);
    keymap.keys[key_f8] = shifted(key_f7);
    return keymap;
}();

} // namespace

// Hands over a list of one keymap. It has static storage, so the pointer stays valid after the
// call.
void c64_kbd_init() {
    kbd_init({&c64_keymap, 1});
}
