/*
 * Gives each key code its name for display from a table indexed by the code. The names must
 * therefore stand in the order of key_code_t. The static_assert catches a missing or surplus name,
 * but not two that are swapped.
 */
#include "frontend/key_codes.h"

#include <array>

namespace {

// clang-format off
constexpr std::array key_names{
    "None",
    "Esc", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "=", "Backspace",
    "Tab", "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "{", "}", "Enter",
    "Left Ctrl", "A", "S", "D", "F", "G", "H", "J", "K", "L", ";", "'", "`",
    "Left Shift", "\\", "Z", "X", "C", "V", "B", "N", "M", ",", ".", "/", "Right Shift",
    "Numpad *", "Left Alt", "Space", "Caps Lock",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10",
    "Num Lock", "Scroll Lock",
    "Numpad 7", "Numpad 8", "Numpad 9", "Numpad -", "Numpad 4", "Numpad 5", "Numpad 6", "Numpad +",
    "Numpad 1", "Numpad 2", "Numpad 3", "Numpad 0", "Numpad .",
    "SysReq", "85", "86", "F11", "F12",
    "Home", "Up", "PgUp", "Left", "Right", "End", "Down", "PgDown", "Ins", "Del",
    "Numpad Enter", "Right Ctrl", "Pause", "PrtScr", "Numpad /", "Right Alt", "Break", "Left Win95",
    "Right Win95",
};
// clang-format on
static_assert(key_names.size() == key_right_win + 1);

} // namespace

// A negative code or one past the table falls back to key_none, so 1 gives "Esc" and -1 gives
// "None". std::ssize keeps the comparison signed.
const char* kbd_code_to_string(int code) {
    return key_names[code >= 0 && code < std::ssize(key_names) ? code : key_none];
}
