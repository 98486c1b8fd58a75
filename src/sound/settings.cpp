/*
 * Registers the sound resources and the command line options that go with them. The values live in
 * the shared sound_settings and are stored by setters from sound_reopening_setter. Three resources
 * put a function of their own in front, which corrects the value or does some work before it
 * passes the value on.
 */
#include "sound/settings.h"

#include "services/cmdline.h"
#include "services/log.h"
#include "services/resources.h"
#include "sound/upcalls.h"

#include <algorithm>

namespace {

bool set_enabled(int enabled) {
    // Done only when sound is turned on, and before the new value is stored.
    if (enabled)
        vsync_sync_reset();
    // The first call makes the setter for this variable, and the second runs it with the value.
    return sound_reopening_setter(sound_settings.enabled)(enabled);
}

bool set_suspend_time(int seconds) {
    // A negative time is stored as 0.
    return sound_reopening_setter(sound_settings.suspend_seconds)(std::max(seconds, 0));
}

bool set_oversample(int shift) {
    constexpr int max_shift = 3;
    if (shift < 0 || shift > max_shift) {
        // Negative values also end up as 3, not 0: both -1 and 5 give groups of 1 << 3 = 8
        // samples.
        log_warning(LOG_DEFAULT, "Invalid oversampling factor %d.  Forcing 3.", shift);
        shift = max_shift;
    }
    return sound_reopening_setter(sound_settings.oversample_shift)(shift);
}

} // namespace

bool sound_init_resources() {
    // Taking the variable once for both uses ensures that the setter writes to the variable the
    // resource is bound to.
    const auto plain = [](const char* name, auto factory, auto& variable) {
        return resource_t(name, factory, variable, sound_reopening_setter(variable));
    };
    sound_settings_t& settings = sound_settings;
    return resources_register({
        {"Sound", 0, settings.enabled, set_enabled},
        plain("SoundSampleRate", sound_default_sample_rate, settings.sample_rate),
        plain("SoundDeviceName", "", settings.device_name),
        plain("SoundDeviceArg", "", settings.device_argument),
        plain("SoundBufferSize", sound_default_buffer_ms, settings.buffer_ms),
        {"SoundSuspendTime", 0, settings.suspend_seconds, set_suspend_time},
        plain("SoundSpeedAdjustment", 0, settings.speed_adjustment),
        {"SoundOversample", 0, settings.oversample_shift, set_oversample},
    });
}

bool sound_init_cmdline_options() {
    // SoundSuspendTime and SoundOversample have no option here.
    return cmdline_register_options({
        cmdline_set("-sound", "Sound", 1, "Enable sound playback"),
        cmdline_set("+sound", "Sound", 0, "Disable sound playback"),
        cmdline_set_from("-soundrate", "<value>", "SoundSampleRate",
                         "Set sound sample rate to <value> Hz"),
        cmdline_set_from("-soundbufsize", "<value>", "SoundBufferSize",
                         "Set sound buffer size to <value> msec"),
        cmdline_set_from("-sounddev", "<name>", "SoundDeviceName", "Specify sound driver"),
        cmdline_set_from("-soundarg", "<args>", "SoundDeviceArg",
                         "Specify initialization parameters for sound driver"),
        cmdline_set_from("-soundsync", "<sync>", "SoundSpeedAdjustment",
                         "Set sound speed adjustment (0: flexible, 1: adjusting, 2: exact)"),
    });
}
