/*
 * Plays sound by the test timer's virtual clock. audio_play leaves a hook that runs after sleeps,
 * works out how many samples are due and pulls them from the source in whole fragments;
 * audio_close removes it.
 */
#include "support/test_audio.h"

#include "host/audio.h"
#include "support/test_timer.h"

test_audio_t test_audio;

bool audio_init() {
    test_audio.is_open = !test_audio.refuse_init;
    return test_audio.is_open;
}

bool audio_play(int rate, int fragment_size, audio_source_t source) {
    if (test_audio.refuse_play)
        return false;
    test_timer.after_sleep = [=, last = test_timer.now, due = 0.0]() mutable {
        due += (test_timer.now - last) / 1000.0 * rate * test_audio.pace;
        last = test_timer.now;
        // At rate 44100 and pace 1, 10 ms add 441 samples. A remainder smaller than a fragment
        // waits for the next sleep.
        while (due >= fragment_size) {
            due -= fragment_size;
            test_audio.played.resize(test_audio.played.size() + fragment_size);
            source(std::span(test_audio.played).last(fragment_size));
        }
    };
    return true;
}

void audio_close() {
    test_timer.after_sleep = nullptr;
    test_audio.is_open = false;
}

std::string audio_error_text() {
    return "No such card";
}
