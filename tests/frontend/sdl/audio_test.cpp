// The device "dx" on SDL's own audio thread. SDL's disk driver stands in for the sound card.

#include "sound/device.h"
#include "sound/upcalls.h"
#include "support/scratch.h"
#include "support/test_window.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(SdlAudio, PlaysWhatIsWrittenAfterAFailureAndAfterEachReopening) {
    sound_init_dx_device();
    const sound_device_t& dx = *sound_find_device("dx");
    sound_format_t format = {.rate = 22050, .fragment_size = 256, .fragment_count = 4};

    setenv("SDL_AUDIODRIVER", "nothing", 1);
    EXPECT_FALSE(dx.init("", format));
    EXPECT_THAT(test_window.messages(), testing::ElementsAre(testing::MatchesRegex(
                                            "Cannot initialize DirectSound:\n.*nothing.*")));

    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", scratch_path("card.raw").c_str(), 1);
    for (const int first : {1000, 5000}) {
        std::vector<int16_t> written(format.buffer_size());
        std::iota(written.begin(), written.end(), first);
        ASSERT_TRUE(dx.init("", format));
        ASSERT_TRUE(dx.write(written));
        while (dx.bufferstatus() > 0)
            std::this_thread::sleep_for(10ms);
        dx.close();

        // The card starts with silence, and repeats a level whenever it has to wait.
        const bytes_t file = read_file("card.raw");
        std::vector<int16_t> played(file.size() / sizeof(int16_t));
        std::memcpy(played.data(), file.data(), file.size());
        std::erase(played, 0);
        played.erase(std::unique(played.begin(), played.end()), played.end());
        EXPECT_EQ(played, written);
    }
}

} // namespace
