/*
 * Compares the LED and head position of each shown unit with what was last sent, and passes on
 * only the differences. Announcing forgets what was sent, so the next update reports each shown
 * unit afresh.
 */
#include "drive/status.h"

#include "drive/unit.h"
#include "drive/upcalls.h"

#include <optional>
#include <utility>

namespace {

/// What the front end was last told.
struct shown_t {
    std::optional<int> led_status;
    std::optional<int> half_track;
};

std::array<shown_t, 2> shown;

// Only the first unit is asked. While it runs as a dual drive, the second counts as shown even if
// not enabled itself.
bool dual_drive_runs() {
    return drive[0].enable && drive[0].model().is_dual();
}

bool is_shown(const drive_t& unit) {
    return unit.enable || dual_drive_runs();
}

drive_led_color_t led_color(const drive_t& unit) {
    return unit.model().has_green_led() ? drive_led_color_t::green : drive_led_color_t::red;
}

} // namespace

void drive_announce_status() {
    shown = {};
    ui_enable_drive_status((is_shown(drive[0]) ? 1 : 0) | (is_shown(drive[1]) ? 2 : 0),
                           {led_color(drive[0]), led_color(drive[1])});
}

void drive_update_ui_status() {
    for (const drive_t& unit : drive) {
        if (!is_shown(unit))
            continue;
        // A drive that skips cycles may stand still with its LED on long after its work is done.
        const int led = unit.idle_method == idle_skip_cycles ? 0 : unit.led_status;
        // An empty optional differs from any number, so even an LED state of 0 is sent once after
        // an announcement.
        if (std::exchange(shown[unit.dnr].led_status, led) != led)
            ui_display_drive_led(unit.dnr, led);

        const int half_track = unit.head.current_half_track;
        // Half-track 37 is shown as track 18.5.
        if (std::exchange(shown[unit.dnr].half_track, half_track) != half_track)
            ui_display_drive_track(unit.dnr, dual_drive_runs() ? 0 : first_disk_unit,
                                   half_track * 0.5);
    }
}
