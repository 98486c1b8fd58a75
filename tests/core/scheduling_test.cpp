/*
 * Checks the order of alarms, the rebasing of a clock and the state of interrupt requests by
 * calling their functions with chosen clocks, without running a processor. The alarm tests share a
 * fixture whose callbacks append to one string, which each dispatch hands over and empties.
 */
#include <gtest/gtest.h>

#include "core/alarm.h"
#include "core/clk_guard.h"
#include "core/interrupt.h"
#include "services/snapshot.h"

namespace {

// Alarms "a", "b" and "c" note their name and lateness, and do not come again.
class Alarms : public testing::Test {
protected:
    void SetUp() override {
        for (alarm_t* alarm : {&a, &b, &c}) {
            const std::string name = alarm == &a ? "a" : alarm == &b ? "b" : "c";
            alarm_init(*alarm, context, name, [this, alarm](clk_t offset) {
                calls += alarm->name + std::to_string(offset);
                alarm_unset(*alarm);
            });
        }
    }
    std::string run_until(clk_t clk) {
        alarm_context_dispatch(context, clk);
        return std::exchange(calls, "");
    }

    alarm_context_t context;
    alarm_t a, b, c;
    std::string calls;
};

} // namespace

// Moving "a" from 10 to 40 leaves nothing due at 14. At 20, "b" is 5 late and "c" on time. The
// warp then takes "a" from 40 to 25, and with no alarm left a warp must not shift clk_never.
TEST_F(Alarms, RunInTheOrderOfTheirClocksHoweverTheyWereMoved) {
    alarm_set(a, 10);
    alarm_set(b, 30);
    alarm_set(c, 20);
    alarm_set(a, 40);
    alarm_unset(b);
    alarm_set(b, 15);
    EXPECT_EQ(run_until(14), "");
    EXPECT_EQ(run_until(20), "b5c0");
    alarm_context_time_warp(context, 15, -1);
    EXPECT_EQ(run_until(25), "a0");
    alarm_context_time_warp(context, 15, -1);
    EXPECT_EQ(context.next_clk, clk_never);
}

TEST_F(Alarms, OfOneClockTheFirstSetRunsFirstAndThenTheHighestSlot) {
    alarm_set(a, 5);
    alarm_set(b, 5);
    alarm_set(c, 5);
    // "c" moves into the slot that "a" leaves, below "b".
    EXPECT_EQ(run_until(5), "a0b0c0");
}

// One cycle below the limit nothing happens. At 0xFFEFFFFF the guard subtracts 218399 frames of
// 19656 cycles, which leaves 1067975. The callback added last runs first and already sees that
// reduced clock.
TEST(ClockGuard, RebasesAtItsLimitByWholeFramesAndTellsTheNewestFirst) {
    clk_t clk = 0xFFEFFFFE;
    clk_guard_t guard;
    clk_guard_init(guard, clk);
    clk_guard_set_clk_base(guard, 19656);
    std::vector<clk_t> told;
    clk_guard_add_callback(guard, [&](clk_t sub) { told.push_back(sub); });
    clk_guard_add_callback(guard, [&](clk_t) { told.push_back(clk); });
    EXPECT_EQ(clk_guard_prevent_overflow(guard), 0u);
    ++clk;
    EXPECT_EQ(clk_guard_prevent_overflow(guard), 218399u * 19656);
    EXPECT_EQ(told, (std::vector<clk_t>{1067975, 218399u * 19656}));
}

TEST(Interrupts, IrqIsALevelAndNmiAnEdge) {
    cpu_int_status_t status;
    set_irq(status, 2, true, 100);
    set_irq(status, 7, true, 200);
    set_irq(status, 2, true, 300);
    set_irq(status, 7, false, 400);
    EXPECT_EQ(status.irq_clk, 200u);
    EXPECT_EQ(status.global_pending_int, IK_IRQ);
    set_irq(status, 2, false, 500);

    set_nmi(status, 3, true, 50);
    set_nmi(status, 3, false, 50);
    EXPECT_EQ(status.global_pending_int, IK_NONE);
    set_nmi(status, 3, true, 60);
    EXPECT_EQ(std::exchange(status.global_pending_int, IK_NONE), IK_NMI);
    set_nmi(status, 8, true, 70);
    EXPECT_EQ(status.global_pending_int, IK_NONE);

    // The theft covers cycles 990 to 1004, so a request at 1000 counts only from the last of them,
    // 990 + 15 - 1.
    interrupt_steal_cycles(status, 990, 15);
    set_irq(status, 2, true, 1000);
    EXPECT_EQ(status.irq_clk, 1004u);
}

TEST(Interrupts, ASnapshotKeepsTheMonitorAndLinesReturnOnTheOwnersClock) {
    const clk_t drive_clk = 77;
    cpu_int_status_t status;
    interrupt_cpu_status_init(status, drive_clk);
    snapshot_t snapshot = snapshot_create("", {1, 0}, "C64");
    snapshot_module_t m = snapshot_module_create(snapshot, "CPU", {1, 0});
    interrupt_write_snapshot(status, m);
    snapshot_module_close(m);
    snapshot.writing = false;

    // None of this is in the snapshot; reading it drops the IRQ and the reset, but not the
    // monitor's trap.
    set_irq(status, 1, true, 5);
    interrupt_trigger_reset(status);
    interrupt_monitor_trap_on(status);
    m = snapshot_module_open(snapshot, "CPU").value();
    ASSERT_TRUE(interrupt_read_snapshot(status, m));
    EXPECT_EQ(status.global_pending_int, IK_MONITOR);
    interrupt_set_int(status, 1, IK_IRQ);
    EXPECT_EQ(status.irq_clk, 77u);
}
