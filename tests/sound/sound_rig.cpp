/*
 * Sets up the sound core and the SID for a test, plays register stores through them and measures
 * the samples that come out. Time has two sides here, the CPU's clock and a virtual host timer,
 * and run_frames() moves both before each flush. play() builds on this by closing the engine,
 * storing and running, while the `capture` device gathers the output in a static buffer.
 */
#include "sound/sound_rig.h"

#include "machine/maincpu.h"
#include "machine/timing.h"
#include "services/bytes.h"
#include "sound/device.h"
#include "sound/sid/sid.h"
#include "sound/sound.h"
#include "support/scratch.h"
#include "support/test_timer.h"

#include <algorithm>
#include <complex>
#include <numbers>

// The order matters: the log is captured first, resources are registered before they get defaults,
// and `capture` exists before its name is set.
sound_rig_t::sound_rig_t() {
    capture_log();
    resources_init("C64");
    sound_init_resources();
    sid_init_resources();
    resources_set_defaults();
    clk_guard_init(maincpu_clk_guard, maincpu_clk);
    sound_init(C64_PAL_CYCLES_PER_SEC, C64_PAL_CYCLES_PER_RFSH);
    sound_register_device({.name = "capture", .write = [](std::span<const int16_t> samples) {
                               captured.insert(captured.end(), samples.begin(), samples.end());
                               return true;
                           }});
    set("Sound", 1);
    set("SoundSampleRate", rate);
    set("SoundDeviceName", "capture");
}

// A failed ASSERT leaves only this function, so the test runs on, marked as failed.
void sound_rig_t::set(const std::string& name, const resource_value_t& value) {
    ASSERT_TRUE(resources_set_value(name, value)) << name;
}

void sound_rig_t::store(const stores_t& stores) {
    for (const auto& [reg, value] : stores)
        sound_store(u8(reg), u8(value));
}

void sound_rig_t::run_frames(int frames, int relative_speed) {
    const host_time_t start = test_timer.now;
    const double frame_ms = 1000 / C64_PAL_RFSH_PER_SEC * 100 / relative_speed;
    for (int frame = 1; frame <= frames; ++frame) {
        maincpu_clk += C64_PAL_CYCLES_PER_RFSH;
        // Deadlines count from the start, so rounding does not add up. `relative_speed` divides
        // and must be above 0; 50 doubles the frame to 39.9 ms.
        timer_sleep_until(start + static_cast<host_time_t>(frame * frame_ms));
        sound_flush(relative_speed);
    }
}

void sound_rig_t::run_seconds(double seconds) {
    const auto cycles = static_cast<clk_t>(seconds * C64_PAL_CYCLES_PER_SEC);
    run_frames(static_cast<int>(cycles / C64_PAL_CYCLES_PER_RFSH));
    // The rest passes without a flush: 0.1 s is 5 frames and 244 cycles.
    maincpu_clk += cycles % C64_PAL_CYCLES_PER_RFSH;
}

samples_t sound_rig_t::play(const stores_t& stores, double seconds) {
    sound_close();
    captured.clear();
    store(stores);
    run_seconds(seconds);
    // Sound stays open, and the result is empty unless `capture` is the device.
    return captured;
}

double amplitude_at(std::span<const int16_t> samples, double hertz, int rate) {
    constexpr double turn = 2 * std::numbers::pi;
    const auto count = static_cast<int>(samples.size());
    std::complex<double> sum;
    for (int i = 0; i < count; ++i) {
        // This window averages 1, so the final 2 / count yields a sine's own amplitude.
        const double window = 1 - std::cos(turn * i / count);
        sum += window * samples[i] * std::polar(1.0, turn * hertz * i / rate);
    }
    return 2 * std::abs(sum) / count;
}

double pitch_of(std::span<const int16_t> samples, int rate) {
    // The first half lets the envelope and the output stage settle.
    samples = samples.last(samples.size() / 2);
    const auto [lowest, highest] = std::minmax_element(samples.begin(), samples.end());
    const int middle = (*lowest + *highest) / 2;
    std::vector<double> crossings;
    for (int i = 1; i < std::ssize(samples); ++i) {
        if (samples[i - 1] < middle && samples[i] >= middle)
            crossings.push_back(i);
    }
    if (crossings.size() < 2)
        return 0;
    // Periods over distance: crossings at 100, 200 and 300 give 44100 * 2 / 200 = 441 Hz.
    return rate * static_cast<double>(crossings.size() - 1) / (crossings.back() - crossings[0]);
}
