// The test host's sound card: it plays by the virtual clock, and keeps what it has played.
#pragma once

#include <cstdint>
#include <vector>

struct test_audio_t {
    /// Set one of these to have `audio_init` or `audio_play` fail.
    bool refuse_init = false;
    bool refuse_play = false;
    /// How fast the card plays, as a share of the rate that it was asked for. 0 stops it.
    double pace = 1;

    /// Whether there is anything left for `audio_close` to undo.
    bool is_open = false;
    std::vector<int16_t> played;
};

extern test_audio_t test_audio;
