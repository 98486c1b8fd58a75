// These tests are built a second time, with ThreadSanitizer.

#include "frontend/audio_ring.h"

#include <gmock/gmock.h>

#include <array>
#include <numeric>
#include <thread>

namespace {

using testing::Each;

using fragment_t = std::array<int16_t, 8>;

// Samples go up by one, so 100 gives 100 to 107 and the two ends differ by 7.
fragment_t counting_from(int first) {
    fragment_t fragment{};
    std::iota(fragment.begin(), fragment.end(), static_cast<int16_t>(first));
    return fragment;
}

TEST(AudioRing, RefusesWhenFullAndHoldsItsLevelWhenEmpty) {
    audio_ring_t ring(8, 3);
    fragment_t fragment = counting_from(1);
    // The buffer holds 1 to 8 beforehand, so a read that left it untouched would not pass for
    // silence.
    ring.read(fragment);
    EXPECT_THAT(fragment, Each(0));

    for (const int first : {100, 200, 300})
        EXPECT_TRUE(ring.write(counting_from(first)));
    // Three fragments of 8 fill the ring. The refused fourth must not displace the oldest, which
    // is read back first below.
    EXPECT_FALSE(ring.write(counting_from(400)));
    EXPECT_EQ(ring.queued(), 24U);

    for (const int first : {100, 200, 300}) {
        ring.read(fragment);
        EXPECT_EQ(fragment, counting_from(first));
    }
    ring.read(fragment);
    EXPECT_THAT(fragment, Each(307));
    EXPECT_EQ(ring.queued(), 0U);
}

TEST(AudioRing, DeliversEverySampleInOrderAcrossThreads) {
    constexpr int last = 8000;
    audio_ring_t ring(8, 3);
    // Declared after the ring, so the thread is joined before the ring is destroyed.
    const std::jthread writer([&] {
        for (int first = 1; first < last; first += 8) {
            while (!ring.write(counting_from(first)))
                std::this_thread::yield();
        }
    });

    int wrong = 0;
    for (int next = 1; next < last;) {
        fragment_t fragment{};
        ring.read(fragment);
        // Equal ends mean filler from an empty ring, which repeats the last sample delivered: next
        // - 1, or 0 before the first write.
        if (fragment.front() == fragment.back()) {
            wrong += fragment.front() != next - 1;
            std::this_thread::yield();
        } else {
            wrong += fragment != counting_from(next);
            next += 8;
        }
    }
    EXPECT_EQ(wrong, 0);
}

} // namespace
