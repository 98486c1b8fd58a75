#include "sound/speed_control.h"

void sound_adjust_speed(sound_speed_control_t& control, sound_adjustment_t mode, int relative_speed,
                        const sound_buffer_level_t& level) {
    if (mode == sound_adjustment_t::adjusting) {
        // A rise that comes from a refill says nothing about the speed.
        const int rise = control.previous_refilled ? 0 : level.used - control.previous_used;
        control.factor += control.factor * 0.9 * rise / level.size;
    } else if (relative_speed > 0) {
        control.factor = relative_speed / 100.0;
    }
    control.previous_used = level.used;
    control.previous_refilled = level.refilled;

    // The nudge is 1 when the buffer will be five sixths full.
    if (mode != sound_adjustment_t::exact)
        control.factor *= 0.9 + 0.12 * (level.used + level.incoming) / level.size;
}
