/*
 * Drives the SID engine and one output device from the CPU's clock. Stores, reads and flushes
 * first go through `sound_run`, which opens the device if need be and computes the samples due so
 * far. A flush then writes whole fragments, after `regulate` has checked the level of a device
 * that can report it. Failures end in `sound_error`, or in `suspend` where the settings allow a
 * pause. All of it shares the struct `sound`, whose timing must be set by `sound_init` before
 * anything opens, since the format is worked out by dividing by it.
 */
#include "sound/sound.h"

#include "host/timer.h"
#include "machine/maincpu.h"
#include "services/log.h"
#include "services/run_mode.h"
#include "services/upcalls.h"
#include "services/util.h"
#include "sound/device.h"
#include "sound/devices/devices.h"
#include "sound/sample_buffer.h"
#include "sound/settings.h"
#include "sound/sid/engine.h"
#include "sound/speed_control.h"
#include "sound/upcalls.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace {

constexpr int warn_always = -1;
constexpr host_time_t ms_per_second = 1000;

struct {
    int cycles_per_second = 0;
    int cycles_per_frame = 0;
    bool warp = false;

    const sound_device_t* device = nullptr; ///< While there is one, the engine is open too.
    sound_format_t format;
    sample_buffer_t buffer;

    double nominal_cycles_per_sample = 0;
    // The nominal length times the speed factor, for one sample of the engine, before oversampling
    // is undone. It is 0 until the first opening.
    double cycles_per_sample = 0;
    sound_speed_control_t speed;
    double sample_clk = 0; ///< Where the last sample ended, on the CPU's clock.
    clk_t store_clk = 0;   ///< The last store that the device was told of.

    // Set when a pause begins. It has no effect while the setting for the pause's length is 0.
    std::optional<host_time_t> suspended_at;
    std::optional<host_time_t> last_underrun_second;
    warn_t warnings{"SOUND"};
} sound;

// ---- Failing ----

/// Switches sound off and says why. It returns false, for the caller to pass on.
bool sound_error(const std::string& message) {
    // Afterwards `sound.device` is null, so callers must return without using it. Clearing the
    // setting keeps `sound_run` from opening the device again at the next access.
    sound_close();
    vsync_suspend_speed_eval();
    sound_settings.enabled = 0;
    if (console_mode || psid_mode)
        log_error(LOG_DEFAULT, "%s", message.c_str());
    else
        ui_error("%s", message.c_str());
    return false;
}

/// Closes the device for a while, leaving sound switched on. It returns false likewise.
bool suspend(const char* reason) {
    // Without this time stamp, the next register access would open the device again at once.
    sound.suspended_at = timer_now();
    warn(sound.warnings, warn_always, "SUSPEND: disabling sound for %d secs (%s)",
         sound_settings.suspend_seconds, reason);
    sound_close();
    vsync_suspend_speed_eval();
    return false;
}

bool may_suspend() {
    return sound_settings.suspend_seconds > 0;
}

bool is_suspended() {
    return sound.suspended_at && may_suspend();
}

void end_suspension_if_over() {
    // Only a flush calls this, so a pause ends at a flush and not in the middle of a frame's
    // register accesses.
    if (is_suspended() && (timer_now() - *sound.suspended_at) / ms_per_second >=
                              static_cast<host_time_t>(sound_settings.suspend_seconds)) {
        warn(sound.warnings, warn_always, "ENABLE");
        sound.suspended_at.reset();
    }
}

// ---- Opening ----

sound_format_t format_from_settings() {
    constexpr int min_fragment_count = 3;
    const auto within = [](int value, int lowest, int highest, int fallback) {
        return value >= lowest && value <= highest ? value : fallback;
    };
    // A value out of range is replaced by the default, not moved to the nearest limit.
    const int rate = within(sound_settings.sample_rate, 8000, 50000, sound_default_sample_rate);
    const int buffer_ms = within(sound_settings.buffer_ms, 100, 1000, sound_default_buffer_ms);

    const int frames_per_second = sound.cycles_per_second / sound.cycles_per_frame;
    // A fragment is a frame's samples rounded up to a power of two. With 985248 cycles per second
    // and 19656 per frame there are 50 frames, so a rate of 44100 gives 882 samples and a fragment
    // of 1024. A buffer of 100 ms then takes 5 fragments.
    const auto fragment_size = static_cast<int>(std::bit_ceil<unsigned>(rate / frames_per_second));
    const double seconds = buffer_ms / 1000.0;
    const auto fragment_count =
        static_cast<int>((seconds * rate + fragment_size - 1) / fragment_size);
    return {rate, fragment_size, std::max(fragment_count, min_fragment_count)};
}

void restart_clocks() {
    sound.sample_clk = maincpu_clk;
    sound.store_clk = maincpu_clk;
}

bool sound_open() {
    const sound_device_t* device = sound_find_device(sound_settings.device_name);
    if (!device) {
        return sound_error(util_format("Audio: device `%s' not found or not supported.",
                                       sound_settings.device_name.c_str()));
    }
    sound_format_t format = format_from_settings();
    if (device->init && !device->init(sound_settings.device_argument, format)) {
        return sound_error(
            util_format("Audio: initialization failed for device `%s'.", device->name.c_str()));
    }
    // Set only after the device's own init succeeded, so that on failure `sound_close` finds
    // nothing to close.
    sound.device = device;
    sound.format = format;
    // Written back because the rate in use can differ from the setting, for instance when that was
    // out of range.
    sound_settings.sample_rate = format.rate;
    const double rate = format.rate;
    log_info(LOG_DEFAULT, "SOUND: Opened device `%s' speed %dHz fragsize %.3fs bufsize %.3fs",
             device->name.c_str(), format.rate, format.fragment_size / rate,
             format.buffer_size() / rate);

    const int oversampling = 1 << sound_settings.oversample_shift;
    sid_engine_open(format.rate * oversampling, sound.cycles_per_second);
    if (oversampling > 1)
        log_info(LOG_DEFAULT, "SOUND: Using %dx oversampling", oversampling);

    sound.buffer.reset(sound_settings.oversample_shift);
    // The engine makes `oversampling` samples for each one written. At 985248 cycles per second,
    // 44100 Hz and twofold oversampling, one lasts about 11.17 cycles.
    sound.nominal_cycles_per_sample = sound.cycles_per_second / rate / oversampling;
    sound.cycles_per_sample = sound.nominal_cycles_per_sample;
    sound.speed = {};
    restart_clocks();
    return true;
}

// ---- Running ----

/// Computes the samples that have fallen due, and tells whether there is an engine to do so.
bool sound_run() {
    if (!sound_settings.enabled || is_suspended() || (!sound.device && !sound_open()))
        return false;

    const double due = sound_sample_position();
    if (due < 1)
        return true;
    // Only whole samples are computed, so with room for 100 a position of 100.9 still fits, and
    // 101 does not.
    if (due >= sound.buffer.room() + 1)
        return sound_error("Audio: sound buffer overflow.");
    const auto count = static_cast<int>(due);
    sid_engine_calculate_samples(sound.buffer.extend(count));
    // The clock moves on by whole samples only. If 2.7 were due, 2 are computed and the 0.7 counts
    // towards the next call, so no time is lost.
    sound.sample_clk += count * sound.cycles_per_sample;
    return true;
}

void sound_clk_overflow_callback(clk_t amount) {
    // Both times move back with the CPU's clock, which keeps the distances measured from them
    // unchanged.
    sound.sample_clk -= amount;
    sound.store_clk -= amount;
    if (sound.device)
        sid_engine_prevent_clk_overflow(amount);
}

// ---- Keeping a real-time device fed ----

/// Notes that the device has run dry, and suspends sound if it did so in this second already.
bool survive_underrun() {
    if (!may_suspend())
        return true;
    const host_time_t second = timer_now() / ms_per_second;
    if (sound.last_underrun_second == second)
        return suspend("buffer overruns");
    sound.last_underrun_second = second;
    return true;
}

/// Counts the samples to put ahead of `incoming` ones when the device has run dry. When the speed
/// is known, half a buffer is margin enough, and the sound lags less.
int refill_size(sound_adjustment_t mode, int relative_speed, int incoming) {
    const sound_format_t& format = sound.format;
    const int to_brim = format.buffer_size() - incoming;
    const bool speed_known = mode != sound_adjustment_t::adjusting && relative_speed != 0;
    // With 5 fragments of 1024, a buffer of 5120 and 1024 samples coming, there are 4096 to the
    // brim. At a known speed, 2 fragments, or 2048 samples, are put in instead.
    if (speed_known && to_brim > format.buffer_size() / 2)
        return format.fragment_count / 2 * format.fragment_size;
    return to_brim;
}

/// Writes a ramp from silence to the first sample held, so that the sound sets in without a click.
bool write_ramp(int count) {
    // Peeking leaves the sample in the buffer, to be written right after the ramp. A target of
    // 1000 over 4 samples gives 0, 250, 500, 750.
    const int64_t target = sound.buffer.peek(0);
    std::vector<int16_t> ramp(count);
    for (int i = 0; i < count; ++i)
        ramp[i] = static_cast<int16_t>(target * i / count);
    return sound.device->write(ramp) || sound_error("Audio: write to sound device failed.");
}

/// Refills the device if it has run dry, and tunes the length of a sample to its level. It lowers
/// `count`, the samples about to be written, if waiting for room would be needless.
bool regulate(int relative_speed, int& count) {
    const int size = sound.format.buffer_size();
    const int used = sound.device->bufferstatus();
    const int space = size - used;
    if (used < 0 || space < 0) {
        constexpr int level_at_open = 0;
        warn(sound.warnings, warn_always, "fragment problems %d %d %d", space, used, level_at_open);
        return sound_error("Audio: fragment problems.");
    }

    const auto mode = static_cast<sound_adjustment_t>(sound_settings.speed_adjustment);
    int refill = 0;
    // One fragment or less counts as dry. The ramp goes out before the caller writes the real
    // samples.
    if (used <= sound.format.fragment_size) {
        refill = refill_size(mode, relative_speed, count);
        if (!survive_underrun() || (refill > 0 && !write_ramp(refill)))
            return false;
    }

    // The level passed is the one from before the ramp. The last flag makes the next adjustment
    // ignore the rise that the ramp causes.
    sound_adjust_speed(sound.speed, mode, relative_speed, {size, used, count, refill != 0});
    sound.cycles_per_sample = sound.nominal_cycles_per_sample * sound.speed.factor;
    const double samples_per_frame = sound.cycles_per_frame / sound.cycles_per_sample;
    // A single frame would fill the whole device buffer, so no steady level could be kept.
    if (samples_per_frame >= size)
        return may_suspend() ? suspend("running too slow")
                             : sound_error("Audio: running too slow.");

    // With 4500 of 5120 in use and 1024 to write, only 620 go out and the rest stays held for the
    // next flush. If the device holds no more than `count`, all are written, even if that means
    // waiting.
    if (count > space && count < used)
        count = space;
    return true;
}

} // namespace

void sound_init(int cycles_per_second, int cycles_per_frame) {
    sound.cycles_per_second = cycles_per_second;
    sound.cycles_per_frame = cycles_per_frame;
    clk_guard_add_callback(maincpu_clk_guard, sound_clk_overflow_callback);

    sound_init_dx_device();
    sound_init_dummy_device();
    sound_init_fs_device();
    sound_init_speed_device();
    sound_init_dump_device();
    sound_init_wav_device();
}

void sound_reset() {
    sound.buffer.clear();
    restart_clocks();
    if (sound.device)
        sid_engine_reset(maincpu_clk);
}

void sound_close() {
    // This makes closing twice harmless, and lets the error path call it when opening has failed.
    if (!sound.device)
        return;
    log_info(LOG_DEFAULT, "SOUND: Closing device `%s'", sound.device->name.c_str());
    if (sound.device->close)
        sound.device->close();
    sound.device = nullptr;
    sid_engine_close();
}

void sound_flush(int relative_speed) {
    // This comes before `sound_run`, so that the flush that ends a pause can also open the device.
    if (sound_settings.enabled)
        end_suspension_if_over();
    if (!sound_run())
        return;

    const sound_device_t& device = *sound.device;
    const bool real_time = device.bufferstatus != nullptr;
    if (sound.warp && real_time) {
        // The samples were still computed, which keeps the engine in step with the CPU. Dropping
        // them keeps the buffer from overflowing.
        sound.buffer.clear();
        return;
    }
    if (device.flush && !device.flush(sid_engine_dump_state())) {
        sound_error("Audio: cannot flush.");
        return;
    }

    // Only whole fragments are offered: of 2500 samples with fragments of 1024, 2048 go and 452
    // wait.
    int count = sound.buffer.available() - sound.buffer.available() % sound.format.fragment_size;
    if (count == 0 || (real_time && !regulate(relative_speed, count)))
        return;
    if (!device.write(sound.buffer.take(count)))
        sound_error("Audio: write to sounddevice failed.");
}

void sound_set_warp_mode(bool warp) {
    sound.warp = warp;
}

void sound_store(uint8_t reg, uint8_t value) {
    // Samples due before this cycle must be computed first, with the register's old value.
    if (!sound_run())
        return;
    sid_engine_store(reg, value);

    if (sound.device->dump) {
        // The device gets the cycles since the store before, or since the clocks were last
        // restarted.
        if (!sound.device->dump(reg, value, maincpu_clk - sound.store_clk))
            sound_error("Audio: store to sounddevice failed.");
        sound.store_clk = maincpu_clk;
    }
}

std::optional<uint8_t> sound_read(uint8_t reg) {
    if (!sound_run())
        return std::nullopt;
    return sid_engine_read(reg);
}

double sound_sample_position() {
    // Before the first opening the length is 0, and there is nothing to divide by.
    if (sound.cycles_per_sample == 0)
        return 0;
    return (maincpu_clk - sound.sample_clk) / sound.cycles_per_sample;
}
