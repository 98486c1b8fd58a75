/*
 * Tests frame pacing against a fake clock, so that durations can be compared to the millisecond.
 * Each test registers the settings, then start applies options and hands emulate_frame to
 * vsync_init. From there run_frames calls vsync_frame_end over and over and records which frames
 * are skipped. The tests share test_timer, maincpu_clk and work_ms, and look at the elapsed time
 * or at the window title.
 */
#include "c64/upcalls.h"
#include "frontend/ui.h"
#include "machine/maincpu.h"
#include "machine/timing.h"
#include "services/cmdline.h"
#include "services/resources.h"
#include "sound/upcalls.h"
#include "support/test_timer.h"
#include "support/test_window.h"
#include "video/upcalls.h"

#include <gtest/gtest.h>

namespace {

// How long the host takes to emulate a frame.
host_time_t work_ms = 0;

// Stands in for the emulation of one PAL frame: host time passes by work_ms and the C64's clock by
// one frame's cycles.
void emulate_frame() {
    test_timer.now += work_ms;
    maincpu_clk += C64_PAL_CYCLES_PER_RFSH;
}

// Returns a '#' for each frame that is drawn and a '.' for each that is skipped.
std::string run_frames(size_t count) {
    std::string frames;
    while (frames.size() < count)
        frames += vsync_frame_end() ? '.' : '#';
    return frames;
}

bool parse(const std::vector<std::string>& options) {
    return cmdline_parse(options).has_value();
}

class Pacing : public testing::Test {
protected:
    Pacing() {
        vsync_init_resources();
        vsync_init_cmdline_options();
        ui_open_canvas_window("C64", 1, 1);
    }

    // Runs the first frame, which starts the schedule.
    static void start(const std::vector<std::string>& options, host_time_t work) {
        // Tests call start several times, so the options of the previous call have to be undone
        // first.
        resources_set_defaults();
        ASSERT_TRUE(parse(options));
        work_ms = work;
        test_timer.now = 0xffffffff - 50; // The timer wraps during every test.
        // 985248 cycles a second at 19656 a frame make about 50.12 frames a second, or 20 ms each.
        vsync_init(985248.0 / 19656, 985248, emulate_frame);
        run_frames(1);
    }
};

TEST_F(Pacing, FramesAreTimedAndSkippedAsTheSettingsSay) {
    const struct {
        std::vector<std::string> options;
        host_time_t work;
        std::string frames;
        host_time_t duration;
    } cases[] = {
        {{}, 5, "########", 8 * 20},
        {{"-speed", "200"}, 5, "########", 8 * 10},
        {{"-speed", "50"}, 5, "########", 8 * 40},
        {{"-speed", "20"}, 5, "########", 8 * 100},
        {{"-speed", "10"}, 5, "########", 8 * 200},
        {{"-speed", "0"}, 30, "########", 8 * 30},
        {{}, 30, "..........#..........#", 22 * 30},
        {{"-refresh", "1"}, 5, "########", 8 * 20},
        {{"-refresh", "1"}, 30, "########", 8 * 30},
        {{"-refresh", "3", "-speed", "0"}, 5, ".#..#", 5 * 5},
        {{"-refresh", "4"}, 5, "...#...#.", 9 * 20},
        {{"-warp", "-refresh", "2"}, 1, "..........#..........#", 22},
        {{"-warp", "+warp"}, 1, "####", 4 * 20},
    };
    // A frame is due every 20 ms at 100% speed, so 50% makes it 40 ms. Speed 0 never waits, and 30
    // ms of work then take 30 ms. When the host is too slow, or in warp mode, ten frames are
    // skipped before one is drawn. A fixed refresh rate overrides that: with 1, every frame is
    // drawn even if it is late.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        start(c.options, c.work);
        const host_time_t began = test_timer.now;
        EXPECT_EQ(run_frames(c.frames.size()), c.frames);
        EXPECT_EQ(test_timer.now - began, c.duration);
    }
}

TEST_F(Pacing, AShortDelayIsCaughtUpBySkipping) {
    start({}, 5);
    const host_time_t began = test_timer.now;
    test_timer.now += 50; // The frames now end at 55, 60, 65 and 70; they are due at 20 to 80.
    EXPECT_EQ(run_frames(6), "...###");
    // The total is 120 ms, as if there had been no delay: the due times stay where they were.
    EXPECT_EQ(test_timer.now - began, 6 * 20);
}

TEST_F(Pacing, OversleepingDoesNotAddUp) {
    test_timer.oversleep = 3;
    for (const char* refresh : {"0", "1", "4"}) {
        start({"-refresh", refresh}, 5);
        const host_time_t began = test_timer.now;
        run_frames(500);
        // Each wait ends 3 ms late, but the next due time is counted from the schedule and not
        // from the moment of waking. After 500 frames just the last 3 ms show, where adding up
        // would give 1500.
        EXPECT_EQ(test_timer.now - began, 500 * 20 + 3) << refresh;
    }
}

TEST_F(Pacing, ANewSpeedOrASyncResetStartsAFreshSchedule) {
    start({}, 5);
    EXPECT_FALSE(parse({"-speed", "-1"}));
    EXPECT_FALSE(parse({"-refresh", "-1"}));
    EXPECT_EQ(resources_get_int("Speed"), 100);

    host_time_t began = test_timer.now;
    resources_set_value("Speed", 50);
    EXPECT_EQ(run_frames(3), "###");
    // The first frame still ends when the old schedule had it due, after 20 ms. The next two take
    // the 40 ms of half speed.
    EXPECT_EQ(test_timer.now - began, 20 + 40 + 40);

    began = test_timer.now += 1000;
    vsync_sync_reset();
    EXPECT_EQ(run_frames(3), "###");
    // After the reset the first frame starts the schedule and ends without a wait, after its 5 ms
    // of work. The lost 1000 ms are not caught up.
    EXPECT_EQ(test_timer.now - began, 5 + 40 + 40);
}

TEST_F(Pacing, TheTitleShowsTheSpeedEveryHundredFrames) {
    start({}, 5);
    run_frames(99);
    EXPECT_EQ(test_window.title, "C64");
    run_frames(1);
    EXPECT_EQ(test_window.title, "C64 at 100% speed, 50 fps");

    start({"-speed", "50", "-refresh", "5"}, 5);
    run_frames(100);
    // Half speed gives 25 frames a second, of which one in five is drawn.
    EXPECT_EQ(test_window.title, "C64 at 50% speed, 5 fps");

    // A hundred frames are 1995 ms of the C64's time. Of the second hundred, nine are drawn.
    start({"-warp"}, 2);
    run_frames(200);
    // A hundred frames at 2 ms take 200 ms, and 1995 / 200 is 997.5%. Nine frames drawn in 0.2 s
    // make 45 a second.
    EXPECT_EQ(test_window.title, "C64 at 998% speed, 45 fps (warp)");
}

TEST_F(Pacing, APauseOrAClockSetBackRestartsTheMeasurement) {
    const std::function<void()> disturbances[] = {
        [] {
            test_timer.now += 5000;
            vsync_suspend_speed_eval();
        },
        [] { maincpu_clk = 0; },
    };
    for (const auto& disturbance : disturbances) {
        // The clock needs a high value here, or setting it to 0 would not be a step back.
        maincpu_clk = 10'000'000;
        start({"-refresh", "1"}, 5);
        run_frames(50);
        test_window.title.clear();
        test_window.events.push_back(disturbance);
        // Undisturbed, the title would appear after 50 more frames. It takes 101, since the
        // measurement begins anew.
        run_frames(100);
        EXPECT_EQ(test_window.title, "");
        run_frames(1);
        EXPECT_EQ(test_window.title, "C64 at 100% speed, 50 fps");
    }
}

} // namespace
