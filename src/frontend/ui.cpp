/*
 * Ties the emulator's window to the end of the program. A confirmed wish to exit only sets a flag;
 * the dispatch call, made once a frame, acts on that flag or on a pending signal after the
 * window's events have been handled, and then ends the process.
 */
#include "frontend/ui.h"

#include "drive/drive.h"
#include "frontend/kbd.h"
#include "host/signals.h"
#include "host/window.h"
#include "services/run_mode.h"
#include "services/util.h"

#include <cmath>
#include <cstdlib>

namespace {

struct {
    std::string title;
    bool exit_requested = false;
} ui;

} // namespace

void ui_init_finish() {
    // This runs on std::exit wherever that is called, but not on _exit, with which the crash
    // handler ends the process.
    std::atexit(window_system_abandon);
}

bool ui_open_canvas_window(const std::string& title, int width, int height) {
    ui.title = title;
    return window_open(title, width, height);
}

void ui_display_speed(double percent, double frames_per_second, bool warp) {
    // Both figures are rounded to whole numbers: 99.6 percent and 50.1 frames read "at 100% speed,
    // 50 fps".
    window_set_title(util_format("%s at %ld%% speed, %ld fps%s", ui.title.c_str(),
                                 std::lround(percent), std::lround(frames_per_second),
                                 warp ? " (warp)" : ""));
}

void ui_request_exit() {
    const char* question = "Do you really want to exit?\n\n"
                           "All the data present in the emulated RAM will be lost.";
    if (window_ask("YARL", question, answer_t::no) == answer_t::yes)
        ui.exit_requested = true;
}

void ui_dispatch_events() {
    kbd_next_frame();
    window_dispatch_events();
    if (!ui.exit_requested && !platform_pending_signal())
        return;
    // The exit handler would save them too, but could no longer ask whether to extend an image.
    if (ui.exit_requested)
        drive_write_back_tracks();
    window_system_stop();
    exit_if_signalled();
    std::exit(EXIT_SUCCESS);
}
