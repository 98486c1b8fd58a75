/*
 * Plays sound by letting SDL's audio thread call back for each fragment. One static record is
 * filled in steps, first the subsystem, then the source, then the device. Closing takes the device
 * down before the source pointer is cleared, so the callback never meets an empty one.
 */
#include "host/audio.h"

#include <SDL.h>

namespace {

struct {
    bool initialised = false;
    SDL_AudioDeviceID device = 0;
    audio_source_t source = nullptr;
} audio;

void fill_buffer(void* /*user_data*/, Uint8* buffer, int bytes) {
    // SDL gives the length in bytes and the source counts samples, so 1024 bytes become a span of
    // 512.
    audio.source({reinterpret_cast<int16_t*>(buffer), bytes / sizeof(int16_t)});
}

} // namespace

bool audio_init() {
    // The signals are the program's own business.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    audio.initialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    return audio.initialised;
}

bool audio_play(int rate, int fragment_size, audio_source_t source) {
    const SDL_AudioSpec wanted = {.freq = rate,
                                  .format = AUDIO_S16SYS,
                                  .channels = 1,
                                  .samples = static_cast<Uint16>(fragment_size),
                                  .callback = fill_buffer};
    // Stored before the device is started, because the callback runs on another thread and calls
    // it unconditionally.
    audio.source = source;

    // Allowed no changes, SDL converts to whatever the card takes and asks for exactly a fragment.
    constexpr int allowed_changes = 0;
    audio.device = SDL_OpenAudioDevice(nullptr, SDL_FALSE, &wanted, nullptr, allowed_changes);
    if (audio.device == 0)
        return false;
    SDL_PauseAudioDevice(audio.device, SDL_FALSE);
    return true;
}

void audio_close() {
    if (audio.device != 0)
        SDL_CloseAudioDevice(audio.device);
    if (audio.initialised)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio = {};
}

std::string audio_error_text() {
    return SDL_GetError();
}
