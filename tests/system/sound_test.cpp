// The real program playing a tune, with SDL's disk driver for a sound card.

#include "services/bytes.h"
#include "support/assemble.h"
#include "support/psid_files.h"
#include "system/desktop.h"

#include <gmock/gmock.h>

#include <csignal>
#include <filesystem>

namespace {

using testing::HasSubstr;

/// Starts the program on a tune that is one long sawtooth of 433.5 Hz.
child_t play_sawtooth(const std::string& driver) {
    const program_t tune = assemble(R"(
            lda #$D6
            sta $D400
            lda #$1C
            sta $D401
            lda #$F0
            sta $D406
            lda #$21
            sta $D404
            rts)");
    write_file("tune.sid", make_psid({.load_address = tune.origin}, tune.code));

    // A fragment lasts 23.2 ms, and the disk driver waits whole milliseconds. The 23 it chooses
    // would drain the buffer, and with it the margin for the host's hiccups.
    return child_t(
        {install_program(), "-console", "tune.sid"},
        {"SDL_AUDIODRIVER=" + driver, "SDL_DISKAUDIOFILE=card.raw", "SDL_DISKAUDIODELAY=24"});
}

TEST(RealTime, SoundCardPlaysTenSecondsWithoutAGap) {
    constexpr size_t second = 44100 * sizeof(int16_t);
    child_t yarl = play_sawtooth("disk");
    const std::string card = scratch_path("card.raw");
    ASSERT_TRUE(eventually([&] {
        return std::filesystem::exists(card) && std::filesystem::file_size(card) > 11 * second;
    }));
    yarl.send_signal(SIGTERM);
    yarl.wait();
    EXPECT_THAT(read_text("yarl.log"), HasSubstr("Exiting...\nSOUND: Closing device `dx'\n"));

    // The falling ramp leaps up every 101.7 samples. A gap of any kind would lengthen a period.
    const bytes_t played = read_file(card);
    const auto sample = [&](size_t offset) {
        return static_cast<int16_t>(get_le16(played, offset));
    };
    std::vector<size_t> leaps;
    for (size_t offset = 2; offset < 11 * second; offset += 2) {
        if (sample(offset - 2) < -2000 && sample(offset) >= -2000 && offset > second)
            leaps.push_back(offset / 2);
    }
    ASSERT_NEAR(static_cast<double>(leaps.size()), 4335, 1);
    for (size_t i = 1; i < leaps.size(); ++i)
        ASSERT_THAT(leaps[i] - leaps[i - 1], testing::AnyOf(101, 102)) << "at " << leaps[i];
}

TEST(SoundCard, MissingCardIsReportedOnceAndTheMachineRunsOn) {
    child_t yarl = play_sawtooth("nothing");
    ASSERT_TRUE(eventually([] {
        return std::filesystem::exists(scratch_path("yarl.log")) &&
               read_text("yarl.log").find("Playing tune") != std::string::npos;
    }));
    yarl.send_signal(SIGTERM);
    yarl.wait();

    const std::string log = read_text("yarl.log");
    const std::string report = "Error: Audio: initialization failed for device `dx'.\n";
    EXPECT_THAT(log, HasSubstr(report));
    EXPECT_EQ(log.find(report), log.rfind(report));
    EXPECT_THAT(log, HasSubstr("Received signal 15."));
}

} // namespace
