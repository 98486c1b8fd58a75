// The real-time sound device "dx": the sound core writes into a ring, from which the host's audio
// thread takes a fragment whenever the sound card needs one.

#include "frontend/audio_ring.h"
#include "host/audio.h"
#include "host/timer.h"
#include "services/upcalls.h"
#include "sound/device.h"
#include "sound/upcalls.h"

#include <memory>

namespace {

/// An output that takes nothing for this long has stopped for good.
constexpr host_time_t stall_ms = 2000;

std::unique_ptr<audio_ring_t> ring;

void dx_close() {
    audio_close();
    ring.reset();
}

bool fail_to_open(const char* what) {
    const std::string reason = audio_error_text();
    dx_close();
    ui_error("%s:\n%s", what, reason.c_str());
    return false;
}

bool dx_init(const std::string& /*argument*/, sound_format_t& format) {
    if (!audio_init())
        return fail_to_open("Cannot initialize DirectSound");
    ring = std::make_unique<audio_ring_t>(format.fragment_size, format.fragment_count);
    const audio_source_t source = [](std::span<int16_t> fragment) { ring->read(fragment); };
    return audio_play(format.rate, format.fragment_size, source) ||
           fail_to_open("Cannot create DirectSound buffer");
}

/// Waits for room in the ring. It counts its naps rather than reading the clock, so that time in
/// which the whole program stood still is not held against the output.
bool write_fragment(std::span<const int16_t> fragment) {
    for (host_time_t waited_ms = 0; !ring->write(fragment); ++waited_ms) {
        if (waited_ms == stall_ms)
            return false;
        timer_sleep_until(timer_now() + 1);
    }
    return true;
}

bool dx_write(std::span<const int16_t> samples) {
    const size_t size = ring->fragment_size();
    for (; samples.size() >= size; samples = samples.subspan(size)) {
        if (!write_fragment(samples.first(size)))
            return false;
    }
    return true;
}

int dx_bufferstatus() {
    return static_cast<int>(ring->queued());
}

} // namespace

void sound_init_dx_device() {
    sound_register_device({.name = "dx",
                           .init = dx_init,
                           .write = dx_write,
                           .bufferstatus = dx_bufferstatus,
                           .close = dx_close});
}
