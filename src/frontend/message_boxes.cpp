// What the emulation tells and asks the user.

#include "core/upcalls.h"
#include "drive/upcalls.h"
#include "host/window.h"
#include "services/upcalls.h"

#include <array>
#include <cstdarg>
#include <cstdio>

namespace {

// This counts bytes without the terminating zero. A longer text is cut off by vsnprintf, not
// refused.
constexpr size_t longest_message = 1023;

// The 0 in the attribute says that the arguments arrive as a va_list, so the compiler can check
// the format string but not the values.
[[gnu::format(printf, 3, 0)]] void show_message(message_kind_t kind, const char* caption,
                                                const char* format, va_list arguments) {
    std::array<char, longest_message + 1> text{};
    std::vsnprintf(text.data(), text.size(), format, arguments);
    window_show_message(kind, caption, text.data());
}

} // namespace

void ui_error(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    show_message(message_kind_t::error, "YARL Error!", format, arguments);
    va_end(arguments);
}

void ui_message(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    show_message(message_kind_t::information, "YARL Information", format, arguments);
    va_end(arguments);
}

// Neither shows nor asks anything: the message is dropped and a jam is answered with a hard reset.
ui_jam_action_t ui_jam_dialog(const char*, ...) {
    return UI_JAM_HARD_RESET;
}

// Without a running toolkit window_ask prints the question and answers no, so this returns false.
bool ui_extend_image_dialog() {
    return window_ask("YARL question", "Extend image to 40-track format?", answer_t::yes) ==
           answer_t::yes;
}
