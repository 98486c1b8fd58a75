// The sound card: one output of signed 16-bit mono samples, which a thread of the host pulls a
// fragment at a time.
#pragma once

#include <cstdint>
#include <span>
#include <string>

/// Fills `samples` with the next stretch of sound. It runs on the host's audio thread.
using audio_source_t = void (*)(std::span<int16_t> samples);

/// Loads the host's sound system.
bool audio_init();

/// Starts playing at `rate` samples a second, asking `source` for `fragment_size` at a time.
bool audio_play(int rate, int fragment_size, audio_source_t source);

/// Undoes whatever `audio_init` and `audio_play` have done. Once it returns, the source is not
/// running and is not called again.
void audio_close();

/// Describes the last failure in the host's words.
std::string audio_error_text();
