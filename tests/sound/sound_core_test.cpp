// The sound core, mostly on the real-time device and the test host's sound card.

#include "machine/maincpu.h"
#include "services/run_mode.h"
#include "sound/device.h"
#include "sound/sid/registers.h"
#include "sound/sound.h"
#include "sound/sound_rig.h"
#include "support/scratch.h"
#include "support/test_audio.h"
#include "support/test_window.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;

/// A sawtooth of 433.5 Hz.
const stores_t tone = {{sid_freq_lo, 0xD6},
                       {sid_freq_hi, 0x1C},
                       {sid_sustain_release, 0xF0},
                       {sid_control, sid_sawtooth | sid_gate},
                       {sid_mode_vol, 0x0F}};

/// A real-time device whose level the test dictates, and which appends to `written`.
int scripted_level = 0;
// The oversampling test compares this as a whole, so it has to be empty when that test begins.
samples_t written;

class SoundCore : public sound_rig_t {
protected:
    SoundCore() {
        sound_register_device({.name = "scripted",
                               .write =
                                   [](std::span<const int16_t> samples) {
                                       written.insert(written.end(), samples.begin(),
                                                      samples.end());
                                       return true;
                                   },
                               .bufferstatus = [] { return scripted_level; }});
        set("SoundDeviceName", "");
    }
};

// A setting outside its limits is accepted by the resource and then replaced. The sizes are whole
// fragments: 8000 Hz uses 256 samples, and 100 ms, or 800 samples, round up to 4 fragments, which
// last 0.128 s. At 50000 Hz, 1000 ms round up to 49 fragments of 1024.
TEST_F(SoundCore, FormatFollowsTheSettingsWithinTheirLimits) {
    const struct {
        int rate;
        int buffer_ms;
        int rate_in_use;
        const char* sizes;
    } cases[] = {{7999, 99, 22050, "22050Hz fragsize 0.023s bufsize 0.372s\n"},
                 {50001, 1001, 22050, "22050Hz fragsize 0.023s bufsize 0.372s\n"},
                 {8000, 100, 8000, "8000Hz fragsize 0.032s bufsize 0.128s\n"},
                 {50000, 1000, 50000, "50000Hz fragsize 0.020s bufsize 1.004s\n"}};
    for (const auto& c : cases) {
        set("SoundSampleRate", c.rate);
        set("SoundBufferSize", c.buffer_ms);
        run_frames(1);
        EXPECT_THAT(log_text(),
                    EndsWith(std::string("SOUND: Opened device `dx' speed ") + c.sizes));
        // The corrected rate is written back to the resource, so a reader sees what is in use.
        EXPECT_EQ(resources_get_int("SoundSampleRate"), c.rate_in_use);
    }

    set("SoundOversample", -1);
    EXPECT_EQ(resources_get_int("SoundOversample"), 3);
    EXPECT_THAT(log_text(), HasSubstr("Warning: Invalid oversampling factor -1.  Forcing 3.\n"));
    set("SoundSuspendTime", -1);
    EXPECT_EQ(resources_get_int("SoundSuspendTime"), 0);
}

TEST_F(SoundCore, CardPlaysARampAndThenEverySampleInOrder) {
    set("SoundDeviceName", "capture");
    const samples_t expected = play(tone, 1);

    // The second time shows that nothing is left over from the first.
    set("SoundSpeedAdjustment", 2);
    // Mode 2 passes samples on unstretched, which the exact search below depends on.
    for (int time = 0; time < 2; ++time) {
        set("SoundDeviceName", "dx");
        // On the second pass the name is the same as before, yet setting it must still close the
        // card.
        EXPECT_FALSE(test_audio.is_open);
        test_audio.played.clear();
        // The 42 fragments expected begin after 9 others, 1.18 s in all, so playing for one second
        // would be too short.
        play(tone, 1.5);

        // Silence until the first write, then a ramp over half of the 16 fragments.
        const samples_t& played = test_audio.played;
        const auto start =
            std::search(played.begin(), played.end(), expected.begin(), expected.end());
        ASSERT_EQ(start - played.begin(), (1 + 8) * 1024);
        EXPECT_EQ(std::count(played.begin(), played.begin() + 1024, 0), 1024);
        // The ramp is 8192 samples long and ends at the first real sample, so halfway through it
        // has reached half that value.
        EXPECT_EQ(start[-4096], expected[0] / 2);
    }
}

// `card_pace` is how fast the card consumes samples compared with the virtual clock. Mode 2 cannot
// adapt and runs dry at 1.05; the others shown stretch the sound to keep up, mode 7 included.
TEST_F(SoundCore, SpeedAdjustmentKeepsUpWithACardThatIsOff) {
    const struct {
        int mode;
        int speed;
        double card_pace;
        bool runs_dry;
    } cases[] = {{0, 100, 1.03, false}, {1, 100, 1.10, false}, {2, 100, 1.05, true},
                 {7, 100, 1.03, false}, {0, 200, 1, false},    {2, 50, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", speed " << c.speed);
        set("SoundSpeedAdjustment", c.mode);
        test_audio = {.pace = c.card_pace};
        store(tone);
        // Frames get shorter as the speed rises, so 4 * speed of them last about 8 s in every
        // case: 400 at 100%, 800 at 200%, 200 at 50%.
        run_frames(4 * c.speed, c.speed);

        // A refill after the first shows as a ramp: a long stretch without the sawtooth's drop.
        const samples_t& played = test_audio.played;
        int longest = 0;
        // The first two seconds are skipped because they contain the opening ramp. A period is
        // about 102 samples, so a steady tone never gets near 1000 without a drop, while a ramp of
        // 8192 does.
        for (int i = 2 * rate, length = 0; i < std::ssize(played); ++i) {
            length = played[i] < played[i - 1] - 3000 ? 0 : length + 1;
            longest = std::max(longest, length);
        }
        EXPECT_EQ(longest > 1000, c.runs_dry);

        // What is stretched is the length of the notes, not their pitch.
        if (!c.runs_dry) {
            EXPECT_NEAR(pitch_of(std::span(played).last(2 * rate)), 433.5, 0.1);
        }
    }
    EXPECT_THAT(test_window.messages(), IsEmpty());
}

TEST_F(SoundCore, OversampledSamplesThatHaveToWaitAreAveragedOnce) {
    set("SoundOversample", 2);
    set("SoundSpeedAdjustment", 2);
    set("SoundDeviceName", "capture");
    const samples_t expected = play(tone, 0.5);

    set("SoundDeviceName", "scripted");
    store(tone);
    // At 16 fragments the buffer is full and the samples must wait; at 15 there is room for one.
    // What waited has already been averaged, and averaging it again would spoil the comparison
    // with `expected`.
    for (const int fragments_queued : {16, 15, 16, 8}) {
        scripted_level = fragments_queued * 1024;
        const size_t before = written.size();
        // 2 + 2 + 2 + 19 are 25 frames, the whole frames in 0.5 s, so both runs yield 21
        // fragments.
        run_frames(fragments_queued == 8 ? 19 : 2);
        EXPECT_EQ(written.size() == before, fragments_queued == 16);
    }
    EXPECT_EQ(written, expected);
}

TEST_F(SoundCore, WarpSilencesTheCardButNotAFile) {
    sound_set_warp_mode(true);
    play(tone, 1);
    // The card is still fed, but with zeros.
    EXPECT_THAT(test_audio.played, testing::AllOf(testing::Not(IsEmpty()), testing::Each(0)));

    set("SoundDeviceName", "capture");
    // 50 frames make 43990 samples: 42 full fragments, with 982 samples still waiting.
    EXPECT_EQ(play(tone, 1).size(), 42U * 1024);
}

// Each case spoils one thing after the settings are made and before the frames run. Running on for
// 60 frames shows that a failure is not reported again. Where the card itself objects, its own
// message comes before the general one.
TEST_F(SoundCore, EachFailureIsReportedOnceAndSwitchesSoundOff) {
    const std::string no_dx = "Audio: initialization failed for device `dx'.";
    const struct {
        std::string device;
        void (*spoil)();
        std::vector<std::string> messages;
    } cases[] = {
        {"DX", [] {}, {"Audio: device `DX' not found or not supported."}},
        {"dx",
         [] { test_audio.refuse_init = true; },
         {"Cannot initialize DirectSound:\nNo such card", no_dx}},
        {"dx",
         [] { test_audio.refuse_play = true; },
         {"Cannot create DirectSound buffer:\nNo such card", no_dx}},
        {"dx", [] { test_audio.pace = 0; }, {"Audio: write to sounddevice failed."}},
        {"dx", [] { store(tone), run_frames(2, 5); }, {"Audio: running too slow."}},
        {"dummy", [] { store(tone), maincpu_clk += 800000; }, {"Audio: sound buffer overflow."}},
        {"scripted", [] { scripted_level = -1; }, {"Audio: fragment problems."}},
    };
    for (const auto& c : cases) {
        test_window.boxes.clear();
        test_audio = {};
        set("Sound", 1);
        set("SoundDeviceName", c.device);
        // The cases that store first do so to open the engine: only then does a slow run, or
        // 800000 cycles without a flush, count against it.
        c.spoil();
        run_frames(60);
        EXPECT_EQ(test_window.messages(), c.messages);
        EXPECT_EQ(resources_get_int("Sound"), 0);
        EXPECT_FALSE(test_audio.is_open);
        // No engine is left to answer, so the caller gets no value instead of a register.
        EXPECT_EQ(sound_read(sid_pot_x), std::nullopt);
    }
}

TEST_F(SoundCore, WithoutAWindowAFailureGoesToTheLog) {
    console_mode = true;
    set("SoundDeviceName", "none");
    // The unknown name is accepted as a setting and fails only when the device is to be opened,
    // and two frames still give one line.
    run_frames(2);
    EXPECT_EQ(log_text(), "Error: Audio: device `none' not found or not supported.\n");
    EXPECT_THAT(test_window.messages(), IsEmpty());
}

TEST_F(SoundCore, TwoUnderrunsInASecondSuspendSoundForAWhile) {
    set("SoundDeviceName", "scripted");
    set("SoundSuspendTime", 2);
    // The scripted level has to be 0 at this point, so that each check finds the buffer empty.
    run_frames(5);
    EXPECT_THAT(log_text(),
                EndsWith("SOUND: Warning: SUSPEND: disabling sound for 2 secs (buffer overruns)\n"
                         "SOUND: Closing device `scripted'\n"));

    scripted_level = 8 * 1024;
    // 5 + 95 frames last 1.995 s, just short of the 2 s, and 10 more go past the end. The level is
    // raised first, or the reopened device would run dry again.
    run_frames(95);
    EXPECT_EQ(sound_read(sid_pot_x), std::nullopt);
    run_frames(10);
    EXPECT_EQ(sound_read(sid_pot_x), 0xFF);
    EXPECT_THAT(log_text(), HasSubstr("SOUND: Warning: ENABLE\nSOUND: Opened device"));
    EXPECT_THAT(test_window.messages(), IsEmpty());
}

// 25 frames leave 491 samples short of a fragment. Had the reset kept them, the two frames below,
// 1759 samples, would complete a second fragment, and the tone would show in the first.
TEST_F(SoundCore, ResetDropsWhatWasHeldAndFollowsTheClockBack) {
    set("SoundDeviceName", "capture");
    play(tone, 0.5);
    captured.clear();
    // The clock moves before the reset, which takes the new time as its starting point.
    maincpu_clk = 6;
    sound_reset();
    store({{sid_mode_vol, 0}});
    run_frames(2);
    EXPECT_EQ(captured, samples_t(1024));
}

} // namespace
