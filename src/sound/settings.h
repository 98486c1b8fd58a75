// The sound core's settings. Changing one closes the device, which opens with the new value when
// it is next needed.
#pragma once

#include "sound/sound.h"

#include <string>

struct sound_settings_t {
    int enabled = 0;
    int sample_rate = 0;
    std::string device_name;
    std::string device_argument;
    int buffer_ms = 0;
    int suspend_seconds = 0; ///< How long to fall silent when the host cannot keep up; 0 is never.
    int speed_adjustment = 0;
    int oversample_shift = 0; ///< The oversampling factor, as a power of two.
};

inline sound_settings_t sound_settings;

constexpr int sound_default_sample_rate = 22050;
constexpr int sound_default_buffer_ms = 350;

/// Makes the setter of a setting that the device or the engine reads only when it opens.
template <typename Value>
auto sound_reopening_setter(Value& variable) {
    return [&variable](const Value& value) {
        variable = value;
        sound_close();
        return true;
    };
}
