#include "frontend/qt/scan_codes.h"

#include <QKeyEvent>

#include <linux/input-event-codes.h>

namespace {

// X11 and Wayland both report the kernel's number of a key, plus this.
constexpr uint32_t desktop_offset = 8;

} // namespace

key_code_t key_code_of(const QKeyEvent& event) {
    const uint32_t kernel_code = event.nativeScanCode() - desktop_offset;

    // Up to F12 the kernel's numbers are the keyboard's own scan codes, like ours.
    if (kernel_code <= KEY_F12)
        return static_cast<key_code_t>(kernel_code);

    switch (kernel_code) {
    case KEY_HOME: return key_home;
    case KEY_UP: return key_up;
    case KEY_PAGEUP: return key_page_up;
    case KEY_LEFT: return key_left;
    case KEY_RIGHT: return key_right;
    case KEY_END: return key_end;
    case KEY_DOWN: return key_down;
    case KEY_PAGEDOWN: return key_page_down;
    case KEY_INSERT: return key_insert;
    case KEY_DELETE: return key_delete;
    case KEY_KPENTER: return key_numpad_enter;
    case KEY_RIGHTCTRL: return key_right_ctrl;
    case KEY_KPSLASH: return key_numpad_slash;
    case KEY_LEFTMETA: return key_left_win;
    case KEY_RIGHTMETA: return key_right_win;
    default: return key_none;
    }
}
