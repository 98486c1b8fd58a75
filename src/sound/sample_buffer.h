// The samples that the engine has computed and the device has not yet taken. With oversampling,
// each output sample is held as a group of 2, 4 or 8, which are averaged only as they leave.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <span>

class sample_buffer_t {
public:
    /// Empties the buffer and sets the size of a group, as a power of two.
    void reset(int oversample_shift) {
        shift = oversample_shift;
        clear();
    }

    void clear() { held = 0; }

    /// Counts the engine's samples for which there is room.
    int room() const { return capacity - held; }

    /// Adds `count` samples, which must have room, for the engine to fill in.
    std::span<int16_t> extend(int count) {
        held += count;
        return std::span(samples).subspan(held - count, count);
    }

    /// Counts the output samples that are complete.
    int available() const { return held >> shift; }

    /// Gives one of the available output samples.
    int16_t peek(int index) const {
        const auto group = std::span(samples).subspan(index << shift, 1 << shift);
        return static_cast<int16_t>(std::accumulate(group.begin(), group.end(), 0) >> shift);
    }

    /// Removes `count` of the available output samples. They stay valid until the next call.
    std::span<const int16_t> take(int count) {
        if (shift == 0) {
            std::copy_n(samples.begin(), count, output.begin());
        } else {
            for (int i = 0; i < count; ++i)
                output[i] = peek(i);
        }
        std::shift_left(samples.begin(), samples.begin() + held, count << shift);
        held -= count << shift;
        return std::span(output).first(count);
    }

private:
    static constexpr int capacity = 32768;

    std::array<int16_t, capacity> samples{};
    std::array<int16_t, capacity> output{};
    int held = 0;
    int shift = 0;
};
