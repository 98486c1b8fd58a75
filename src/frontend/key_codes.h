// The keys of the PC's keyboard by position, named as on a US keyboard. Configuration files store
// these numbers. Up to F12 they are the keyboard's own scan codes.
#pragma once

#include <cstdint>

// The C library has a type named key_t, hence key_letter_t.
// clang-format off
enum key_code_t : uint8_t {
    key_none,
    key_esc, key_1, key_2, key_3, key_4, key_5, key_6, key_7, key_8, key_9, key_0, key_minus,
    key_equals, key_backspace,
    key_tab, key_q, key_w, key_e, key_r, key_letter_t, key_y, key_u, key_i, key_o, key_p,
    key_left_bracket, key_right_bracket, key_enter,
    key_left_ctrl, key_a, key_s, key_d, key_f, key_g, key_h, key_j, key_k, key_l, key_semicolon,
    key_quote, key_backquote,
    key_left_shift, key_backslash, key_z, key_x, key_c, key_v, key_b, key_n, key_m, key_comma,
    key_period, key_slash, key_right_shift,
    key_numpad_star, key_left_alt, key_space, key_caps_lock,
    key_f1, key_f2, key_f3, key_f4, key_f5, key_f6, key_f7, key_f8, key_f9, key_f10,
    key_num_lock, key_scroll_lock,
    key_numpad_7, key_numpad_8, key_numpad_9, key_numpad_minus, key_numpad_4, key_numpad_5,
    key_numpad_6, key_numpad_plus, key_numpad_1, key_numpad_2, key_numpad_3, key_numpad_0,
    key_numpad_period,
    key_sys_req, key_85, key_86, key_f11, key_f12,
    key_home, key_up, key_page_up, key_left, key_right, key_end, key_down, key_page_down,
    key_insert, key_delete,
    key_numpad_enter, key_right_ctrl, key_pause, key_print_screen, key_numpad_slash, key_right_alt,
    key_break, key_left_win, key_right_win,
};
// clang-format on

/// Returns the name of a key for the user, and "None" for a number that is no key.
const char* kbd_code_to_string(int code);
