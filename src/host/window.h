// The emulator's one window on the desktop: a picture, a title, the drives' status and message
// boxes. The program links the one in frontend/qt, the tests one that only remembers.
#pragma once

#include <cstdint>
#include <span>
#include <string>

struct rect_t {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// The window's picture: `height` rows of `width` pixels, each 0xFFRRGGBB.
struct window_surface_t {
    std::span<uint32_t> pixels;
    int width = 0;
    int height = 0;
};

inline constexpr uint32_t window_black = 0xff000000;

enum class led_t { off, red, green };

/// One drive's field in the status bar.
struct drive_indicator_t {
    std::string text;
    led_t led = led_t::off;

    bool operator==(const drive_indicator_t&) const = default;
};

enum class message_kind_t { error, information };
enum class answer_t { no, yes };

/// Connects to the desktop. Where there is none, it says so in one line and ends the program.
void window_system_start();

/// Closes the window and leaves the desktop.
void window_system_stop();

/// Makes no further use of the desktop. This is for the exit list, which runs when the toolkit's
/// own statics may be gone and it can no longer be stopped in order.
void window_system_abandon();

/// Opens the window with a black picture of the given size.
bool window_open(const std::string& title, int width, int height);

/// Gives the picture another size, which turns it black, and fits the window around it.
void window_resize(int width, int height);

/// Returns the picture to draw into. It stays valid until the next `window_resize`.
window_surface_t window_surface();

/// Has a changed part of the picture shown by the next `window_dispatch_events`.
void window_invalidate(const rect_t& area);

void window_set_title(const std::string& title);

/// Replaces the drive fields at the right end of the status bar.
void window_show_drives(std::span<const drive_indicator_t> drives);

/// Handles all pending input, and stays for as long as a menu or dialog that it opens is in use.
void window_dispatch_events();

/// Shows a message until the user dismisses it. Without a desktop it goes to the error stream.
void window_show_message(message_kind_t kind, const std::string& caption, const std::string& text);

/// Asks a question, with `preset` as the default button. Without a desktop the answer is no.
answer_t window_ask(const std::string& caption, const std::string& text, answer_t preset);
