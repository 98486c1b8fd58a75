/*
 * Checks the interval timer on its own, without a chip or alarms around it: how its count runs,
 * when it underflows and what a change of control does to it. The timer carries its own clock, and
 * cia_timer_update brings it to a given cycle and returns the number of underflows on the way. The
 * first tests compare short runs with counts written out by hand. The last ones check that a long
 * stretch in one call gives the same as single steps, and that cia_timer_next_underflow foretells
 * the first underflow.
 */
#include "core/cia_timer.h"

#include <gmock/gmock.h>

#include <random>
#include <vector>

#include "services/bytes.h"

namespace {

using testing::ElementsAre;

// Bits of the control value, not to be confused with cia_timer_t::start and its like, which are
// flags of the timer's state.
constexpr uint8_t stop = 0x00;
constexpr uint8_t start = 0x01;
constexpr uint8_t oneshot = 0x08;
constexpr uint8_t force_load = 0x10;

cia_timer_t started(uint16_t latch, uint8_t control, clk_t clk) {
    cia_timer_t timer{.latch = latch, .cnt = latch, .clk = clk};
    cia_timer_set_control(timer, control, true);
    return timer;
}

// Moves the timer itself on, so a second call continues where the first ended.
std::vector<int> counts(cia_timer_t& timer, int cycles) {
    std::vector<int> values;
    while (cycles-- > 0) {
        cia_timer_update(timer, timer.clk + 1);
        values.push_back(timer.cnt);
    }
    return values;
}

TEST(CiaTimer, StartStopAndLoadTakeTwoCycles) {
    cia_timer_t timer = started(4, start, 100);
    // The count shows 4 for two cycles, then 3, 2, 1, and the reload takes the place of 0 in cycle
    // 106.
    EXPECT_EQ(cia_timer_next_underflow(timer), 106u);
    EXPECT_THAT(counts(timer, 12), ElementsAre(4, 4, 3, 2, 1, 4, 4, 3, 2, 1, 4, 4));

    // At cycle 60 the count is 100 - (60 - 2) = 42. The copy lets the load and the stop both begin
    // from there.
    timer = started(100, start, 0);
    cia_timer_update(timer, 60);
    ASSERT_EQ(timer.cnt, 42);
    cia_timer_t stopped = timer;
    cia_timer_set_control(timer, start | force_load, true);
    EXPECT_THAT(counts(timer, 4), ElementsAre(41, 100, 100, 99));
    cia_timer_set_control(stopped, stop, true);
    EXPECT_THAT(counts(stopped, 4), ElementsAre(41, 40, 40, 40));
}

TEST(CiaTimer, OneShotUnderflowsOnceAndReloads) {
    cia_timer_t timer = started(3, start | oneshot, 10);
    EXPECT_EQ(cia_timer_update(timer, 14), 0u);
    EXPECT_EQ(cia_timer_update(timer, 15), 1u);
    EXPECT_EQ(cia_timer_update(timer, 1000), 0u);
    EXPECT_EQ(timer.cnt, 3);
    EXPECT_FALSE(timer.state & cia_timer_t::start);
    EXPECT_EQ(cia_timer_next_underflow(timer), clk_never);
}

// The first underflow comes after latch + 2 cycles, the others every latch + 1. Cycle by cycle,
// each of these cases would take minutes.
TEST(CiaTimer, CrossesAnHourAtOnce) {
    constexpr clk_t cycles = 4'000'000'000;
    for (const clk_t latch : {0, 1, 2, 99, 0xFFFF}) {
        cia_timer_t timer = started(u16(latch), start, 0);
        // Underflow n comes at 1 + n * (latch + 1): with a latch of 1 at 3, 5, 7 and so on.
        EXPECT_EQ(cia_timer_update(timer, cycles), (cycles - 1) / (latch + 1)) << latch;
    }
}

TEST(CiaTimer, ManyCyclesAtOnceEqualSingleStepsAndThePrediction) {
    std::mt19937 random(6526);
    // Kept through all rounds, so that changes also meet a timer still busy with earlier ones.
    cia_timer_t timer;
    for (int round = 0; round < 50000; ++round) {
        switch (random() % 4) {
        case 0: cia_timer_set_control(timer, u8(random() | random() % 2), random() % 8 != 0); break;
        case 1: cia_timer_set_latch_low(timer, u8(random() % 6)); break;
        case 2: cia_timer_set_latch_high(timer, 0); break;
        default: timer.state |= cia_timer_t::step;
        }
        // Has to be asked before the timer moves. When the stretch holds no underflow, the
        // prediction must lie beyond its end.
        const clk_t predicted = cia_timer_next_underflow(timer);
        // Half of the stretches are 0 to 3 cycles long, to end while a change is still on its way.
        const clk_t end = timer.clk + u32(random() % 2 ? random() % 4 : random() % 60);

        cia_timer_t stepped = timer;
        std::vector<clk_t> underflows;
        while (stepped.clk < end) {
            if (cia_timer_update(stepped, stepped.clk + 1))
                underflows.push_back(stepped.clk);
        }
        ASSERT_EQ(cia_timer_update(timer, end), underflows.size()) << round;
        ASSERT_EQ(timer, stepped) << round;
        ASSERT_TRUE(underflows.empty() ? predicted > end : predicted == underflows[0]) << round;
    }
}

} // namespace
