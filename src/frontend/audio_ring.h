// The queue between the emulation, which writes fragments of samples, and the audio thread, which
// reads them. It needs no lock: each side owns one count, finishes its copy before it advances that
// count, and looks at the other's before it touches a fragment.
#pragma once

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <span>
#include <vector>

class audio_ring_t {
public:
    audio_ring_t(size_t fragment_size, size_t fragment_count)
        : samples(fragment_size * fragment_count), fragment_length(fragment_size) {}

    size_t fragment_size() const { return fragment_length; }

    /// Counts the samples that wait to be read. For the writer, it may be a fragment too many.
    size_t queued() const {
        return written_count.load(std::memory_order_acquire) -
               read_count.load(std::memory_order_acquire);
    }

    /// Adds one fragment, unless the ring is full.
    bool write(std::span<const int16_t> fragment) {
        assert(fragment.size() == fragment_length);
        if (queued() == samples.size())
            return false;
        std::copy(fragment.begin(), fragment.end(), next_fragment(write_position));
        written_count.fetch_add(fragment_length, std::memory_order_release);
        return true;
    }

    /// Takes one fragment. An empty ring holds the last level, since a drop to 0 would click.
    void read(std::span<int16_t> fragment) {
        assert(fragment.size() == fragment_length);
        if (queued() == 0) {
            std::fill(fragment.begin(), fragment.end(), last_sample);
            return;
        }
        std::copy_n(next_fragment(read_position), fragment_length, fragment.begin());
        last_sample = fragment.back();
        read_count.fetch_add(fragment_length, std::memory_order_release);
    }

private:
    /// Gives the fragment at `position`, and moves that on.
    int16_t* next_fragment(size_t& position) {
        int16_t* const fragment = &samples[position];
        position = (position + fragment_length) % samples.size();
        return fragment;
    }

    std::vector<int16_t> samples;
    size_t fragment_length;

    // The counts may wrap, for only their difference is used.
    std::atomic<size_t> written_count = 0;
    std::atomic<size_t> read_count = 0;

    size_t write_position = 0; ///< The writer's own.
    size_t read_position = 0;  ///< The reader's own, like the last sample.
    int16_t last_sample = 0;
};
