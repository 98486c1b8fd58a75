// The GCR mechanism: rotation, the stepper, and the light barrier.

#include "drive/unit.h"
#include "media/attach.h"
#include "media/upcalls.h"
#include "sectors.h"
#include "support/test_window.h"

#include <gmock/gmock.h>

namespace {

/// The mechanism alone, with a clock that the test moves.
struct Mechanism : testing::Test {
    explicit Mechanism(drive_type_t type = DRIVE_TYPE_1541) {
        test_drive_boot(type);
        head.motor_on = true;
    }

    void start_at(clk_t clk) {
        unit.clk = clk;
        drive_restart_rotation(unit);
        drive_init_rotation(unit);
        head.gcr_head_offset = 0;
        head.byte_ready = false;
    }

    uint8_t sense_at(clk_t clk) {
        unit.clk = clk;
        return drive_read_sync_wps(unit);
    }

    /// Returns the light barrier's answers at these clocks, as 'w' for writable and '-'.
    std::string barrier_at(std::initializer_list<clk_t> clocks) {
        std::string answers;
        for (const clk_t clk : clocks)
            answers += (sense_at(clk) & sense_writable) != 0 ? 'w' : '-';
        return answers;
    }

    /// Looks at the head every `step` cycles from clock 0 on, and expects a revolution of the track
    /// to take `revolution` cycles, give or take one byte's.
    void expect_revolution(int track, clk_t revolution, clk_t step) {
        drive_set_half_track(unit, 2 * track);
        head.speed_zone = gcr_speed_zone(track);
        start_at(0);
        const uint32_t size = u32(head.gcr_track.size());
        const clk_t byte_cycles = revolution / size;
        uint32_t passed = 0;
        uint32_t offset = 0;
        clk_t clk = 0;
        const auto look_until = [&](clk_t until) {
            while (clk < until) {
                sense_at(clk = std::min(clk + step, until));
                passed += (head.gcr_head_offset + size - offset) % size;
                offset = head.gcr_head_offset;
            }
            return passed;
        };
        EXPECT_LT(look_until(revolution - byte_cycles), size) << track << " every " << step;
        EXPECT_GE(look_until(revolution + byte_cycles), size) << track << " every " << step;
    }

    drive_t& unit = drive[0];
    drive_head_t& head = unit.head;
};

/// A 1571 at 2 MHz.
struct FastMechanism : Mechanism {
    FastMechanism() : Mechanism(DRIVE_TYPE_1571) { drive_set_1571_sync_factor(unit, true); }
};

TEST_F(Mechanism, BytesPassAtTheRateOfTheSpeedZone) {
    // The first byte takes 32, 30, 28 and 26 cycles, or a hair more; 100000 cycles are a tenth of
    // the bit rate, and a hair less in the last zone.
    const std::array<std::pair<clk_t, uint32_t>, 4> zones{
        {{32, 3125}, {30, 3333}, {29, 3571}, {27, 3846}}};
    for (int zone = 0; zone < 4; ++zone) {
        head.speed_zone = zone;
        const auto [first_byte, bytes] = zones[zone];
        for (const clk_t cycles : {first_byte - 1, first_byte}) {
            start_at(1000);
            sense_at(1000 + cycles);
            EXPECT_EQ(head.byte_ready, cycles == first_byte) << zone;
        }
        start_at(1000);
        sense_at(101000);
        EXPECT_EQ(head.gcr_head_offset, bytes);
    }
}

// A revolution takes 8 times the track's bytes over the zone's bit rate: 200 ms, or a hair less
// where the rate is rounded. A 2 MHz drive counts twice the cycles, at rates halved and rounded
// down again.
TEST_F(Mechanism, ARevolutionTakesItsTimeHoweverOftenTheHeadIsLookedAt) {
    for (const clk_t step : {1, 100})
        for (const auto& [track, revolution] :
             {std::pair(31, 200000), {25, 199980}, {20, 199976}, {1, 199992}})
            expect_revolution(track, revolution, step);
}

TEST_F(FastMechanism, ARevolutionTakesItsTimeHoweverOftenTheHeadIsLookedAt) {
    for (const clk_t step : {1, 100})
        for (const auto& [track, revolution] :
             {std::pair(31, 400000), {25, 399961}, {20, 399952}, {1, 399984}})
            expect_revolution(track, revolution, step);
}

TEST_F(Mechanism, SyncBeginsTwoBitsIntoAMarkAndHoldsByteReadyBack) {
    std::ranges::copy(bytes_t{0x55, 0xFF, 0x55, 0xFF, 0xFF, 0x52}, head.gcr_track.begin());
    start_at(0);
    std::string seen;
    // A bit takes 4 cycles.
    for (const clk_t clk : {32, 60, 96, 100, 104, 128, 160}) {
        seen += (sense_at(clk) & sense_no_sync) == 0 ? 'S' : '-';
        seen += std::exchange(head.byte_ready, false) ? "r " : "  ";
    }
    EXPECT_EQ(seen, "-r -  -r -  S  S  -r ");
}

TEST_F(Mechanism, TheLightBarrierFlickersAsDisksComeAndGo) {
    const std::string disk = make_disk("disk.d64");
    EXPECT_EQ(barrier_at({1000}), "-");
    ASSERT_TRUE(file_system_attach_disk(8, disk));
    head.gcr_read = 0x55;
    EXPECT_EQ(drive_read_gcr(unit), 0) << "the disk is still sliding in";
    EXPECT_EQ(barrier_at({1200999, 1201000, 1201001}), "w-w");

    unit.clk = 2000000;
    ASSERT_TRUE(file_system_attach_disk(8, make_disk("other.d64")));
    EXPECT_EQ(barrier_at({2399999, 2400000, 2799999, 2800000, 3199999, 3200000, 3200001}),
              "w--ww-w");

    unit.clk = 4000000;
    file_system_detach_disk(8);
    EXPECT_EQ(barrier_at({4399999, 4400000}), "w-");
    EXPECT_THAT(head.gcr_track, testing::Each(0));
}

TEST_F(Mechanism, AProtectedDiskDarkensTheBarrier) {
    const auto image = disk_image_open(make_disk("disk.d64"));
    image->read_only = true;
    unit.clk = 0;
    ASSERT_TRUE(drive_attach_image(*image, 8));
    EXPECT_EQ(barrier_at({10, 20, 30}), "w--");
    drive_detach_image(*image, 8);
}

TEST_F(Mechanism, AnImageThatCannotBeReadIsNotKept) {
    bytes_t contents = read_file(make_disk("good", {}, DISK_IMAGE_TYPE_Q7N));
    contents.resize(5000);
    const auto image = disk_image_open(write_file("cut", contents));
    ASSERT_TRUE(image);
    EXPECT_FALSE(drive_attach_image(*image, 8));
    EXPECT_EQ(unit.image, nullptr);
    EXPECT_EQ(image->gcr, nullptr);
}

TEST(Stepper, FollowsNeighbouringPhasesWhileTheMotorRuns) {
    test_drive_boot(DRIVE_TYPE_1541);
    const auto shown_after = [](std::initializer_list<int> outputs) {
        std::string source;
        for (const int output : outputs)
            source += util_format("put MECHANISM,%d\n", output);
        test_drive_call(source + "rts");
        test_machine_run_frames(1);
        return test_window.drives.at(0).text;
    };
    EXPECT_EQ(shown_after({0, 1, 2, 3, 7}), "8: Track: 18.0");
    EXPECT_EQ(shown_after({4, 5, 6}), "8: Track: 19.5");
    EXPECT_EQ(shown_after({4, 6, 5 | 8}), "8: Track: 19.0");
    EXPECT_EQ(test_window.drives.at(0).led, led_t::red);

    seek(50);
    EXPECT_EQ(shown_after({}), "8: Track: 42.0");
}

} // namespace
