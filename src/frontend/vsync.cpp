// Frame pacing: all that happens between two emulated frames. The emulation is held to real time
// by sleeping until each frame is due, and catches up by leaving frames undrawn.

#include "c64/upcalls.h"
#include "frontend/joystick.h"
#include "frontend/ui.h"
#include "host/timer.h"
#include "machine/kbd_buf.h"
#include "machine/maincpu.h"
#include "services/cmdline.h"
#include "services/resources.h"
#include "sound/sound.h"
#include "sound/upcalls.h"
#include "video/upcalls.h"

#include <cmath>

namespace {

constexpr int max_skipped_frames = 10;
constexpr int seconds_per_speed_figure = 2;

struct speed_meter_t {
    host_time_t start_time = 0;
    clk_t start_clk = 0;
    int frames = 0;
    int frames_drawn = 0;
};

struct {
    int speed = 0;
    int refresh_rate = 0;
    int warp_mode = 0;

    double refresh_frequency = 0;
    int cycles_per_second = 0;
    void (*hook)() = nullptr;

    /// The speed that `frame_time` is for, or 0 while no limit applies.
    int applied_speed = 0;
    host_time_t frame_time = 0;
    /// When the last drawn frame was due, and how many have been skipped since.
    host_time_t sync_time = 0;
    int skip_counter = 0;

    bool speed_eval_suspended = true;
    speed_meter_t meter;
} vsync;

bool set_speed(int percent) {
    if (percent < 0)
        return false;
    vsync.speed = percent;
    return true;
}

bool set_refresh_rate(int frames) {
    if (frames < 0)
        return false;
    vsync.refresh_rate = frames;
    return true;
}

bool set_warp_mode(int warp) {
    vsync.warp_mode = warp;
    sound_set_warp_mode(warp != 0);
    return true;
}

// Sleeps if the frame is early, and tells whether it was. `now` then becomes the time at which the
// frame was due, not that of waking, so that a late wake-up is made good by the next frame.
bool wait_until_due(host_time_t& now) {
    const host_time_t period = (vsync.skip_counter + 1U) * vsync.frame_time;
    if (vsync.applied_speed == 0 || now - vsync.sync_time >= period)
        return false;
    now = vsync.sync_time + period;
    timer_sleep_until(now);
    return true;
}

// Skips the frame unless that many have been skipped in a row.
bool skip_at_most(int frames) {
    const bool skip = vsync.skip_counter < frames;
    vsync.skip_counter = skip ? vsync.skip_counter + 1 : 0;
    return skip;
}

// Waits for the frame's time, and returns whether the next frame goes undrawn.
bool pace_frame(host_time_t& now) {
    if (vsync.warp_mode)
        return skip_at_most(max_skipped_frames);

    const bool early = wait_until_due(now);
    const bool late = vsync.applied_speed != 0 && !early;
    const int automatic_skips = late ? max_skipped_frames : 0;
    const bool skip = skip_at_most(vsync.refresh_rate ? vsync.refresh_rate - 1 : automatic_skips);
    if (!skip)
        vsync.sync_time = now;
    return skip;
}

void measure_speed() {
    speed_meter_t& meter = vsync.meter;
    // A reset, a snapshot or the overflow guard may have set the CPU's clock back.
    if (vsync.speed_eval_suspended || maincpu_clk < meter.start_clk) {
        meter = {timer_now(), maincpu_clk};
        vsync.speed_eval_suspended = false;
        return;
    }
    if (++meter.frames < seconds_per_speed_figure * std::lround(vsync.refresh_frequency))
        return;

    const host_time_t now = timer_now();
    if (now != meter.start_time) {
        const double seconds = (now - meter.start_time) / 1000.0;
        const double speed = (maincpu_clk - meter.start_clk) / seconds / vsync.cycles_per_second;
        ui_display_speed(speed * 100, meter.frames_drawn / seconds, vsync.warp_mode != 0);
    }
    meter = {now, maincpu_clk};
}

void restart_schedule(host_time_t now) {
    if (vsync.speed != 0) {
        const double frame_ms = 100.0 / vsync.speed / vsync.refresh_frequency * 1000.0;
        vsync.frame_time = static_cast<host_time_t>(std::lround(frame_ms));
    }
    vsync.applied_speed = vsync.speed;
    vsync.sync_time = now;
    vsync.skip_counter = 0;
}

} // namespace

bool vsync_init_resources() {
    return resources_register({
        {"Speed", 100, vsync.speed, set_speed},
        {"RefreshRate", 0, vsync.refresh_rate, set_refresh_rate},
        {"WarpMode", 0, vsync.warp_mode, set_warp_mode},
    });
}

bool vsync_init_cmdline_options() {
    return cmdline_register_options({
        cmdline_set_from("-speed", "<percent>", "Speed",
                         "Limit emulation speed to specified value"),
        cmdline_set_from("-refresh", "<value>", "RefreshRate",
                         "Update every <value> frames (`0' for automatic)"),
        cmdline_set("-warp", "WarpMode", 1, "Enable warp mode"),
        cmdline_set("+warp", "WarpMode", 0, "Disable warp mode"),
    });
}

void vsync_init(double refresh_frequency, int cycles_per_second, void (*hook)()) {
    vsync.refresh_frequency = refresh_frequency;
    vsync.cycles_per_second = cycles_per_second;
    vsync.hook = hook;
    vsync_suspend_speed_eval();
    vsync_sync_reset();
}

void vsync_suspend_speed_eval() {
    vsync.speed_eval_suspended = true;
}

void vsync_sync_reset() {
    vsync.applied_speed = 0;
}

bool vsync_frame_end() {
    vsync.hook();
    ui_dispatch_events();

    host_time_t now = timer_now();
    const bool skip = pace_frame(now);
    measure_speed();
    if (!skip)
        ++vsync.meter.frames_drawn;

    sound_flush(vsync.warp_mode ? 0 : vsync.speed);
    kbd_buf_flush();
    joystick_update();

    if (vsync.speed != vsync.applied_speed)
        restart_schedule(now);
    return skip;
}
