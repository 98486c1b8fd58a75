// The drives' fields in the status bar.

#include "drive/upcalls.h"
#include "host/window.h"
#include "media/units.h"
#include "services/util.h"

#include <vector>

namespace {

struct drive_status_t {
    bool shown = false;
    led_t led_when_on = led_t::red;
    bool led_on = false;
    double track = 0;
};

std::array<drive_status_t, 2> drives;

// Rebuilds the whole list on each change, in the order of the drives. The unit is counted for
// hidden drives too, so with only the second one shown its field still reads first_disk_unit + 1.
void show_drives() {
    std::vector<drive_indicator_t> indicators;
    int unit = first_disk_unit;
    for (const drive_status_t& drive : drives) {
        if (drive.shown) {
            indicators.push_back({util_format("%d: Track: %.1f", unit, drive.track),
                                  drive.led_on ? drive.led_when_on : led_t::off});
        }
        ++unit;
    }
    window_show_drives(indicators);
}

} // namespace

void ui_enable_drive_status(int enabled, const std::array<drive_led_color_t, 2>& led_colors) {
    for (size_t dnr = 0; dnr < drives.size(); ++dnr) {
        // Bit `dnr` of `enabled` shows that drive: a value of 2 hides drive 0 and shows drive 1.
        drives[dnr].shown = (enabled >> dnr & 1) != 0;
        drives[dnr].led_when_on =
            led_colors[dnr] == drive_led_color_t::green ? led_t::green : led_t::red;
    }
    show_drives();
}

// `dnr` counts from 0 and is not the unit number; `at` throws for anything but 0 and 1.
void ui_display_drive_led(int dnr, int state) {
    drives.at(dnr).led_on = state != 0;
    show_drives();
}

void ui_display_drive_track(int dnr, int, double track) {
    drives.at(dnr).track = track;
    show_drives();
}
