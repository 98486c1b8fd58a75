// The emulation and the sound card never run at quite the same speed. To keep the card's buffer
// from running dry or full, the core stretches or shrinks the cycles that go into one sample.
#pragma once

/// The values of the setting "SoundSpeedAdjustment". Any other counts as the first.
enum class sound_adjustment_t {
    flexible,  ///< Follow the speed that is set, with a nudge toward a well-filled buffer.
    adjusting, ///< Find the speed from the way the buffer's level moves.
    exact,     ///< Follow the speed that is set, and nothing else.
};

/// What one frame found.
struct sound_buffer_level_t {
    int size;      ///< The samples that the device can hold.
    int used;      ///< The samples that it held.
    int incoming;  ///< The samples that it is about to get.
    bool refilled; ///< It had run dry, and was filled up after `used` was taken.
};

struct sound_speed_control_t {
    double factor = 1; ///< Multiplies the cycles per sample.
    int previous_used = 0;
    bool previous_refilled = false;
};

/// Works out the factor for the next frame. `relative_speed` is in percent, and 0 if unlimited.
void sound_adjust_speed(sound_speed_control_t& control, sound_adjustment_t mode, int relative_speed,
                        const sound_buffer_level_t& level);
