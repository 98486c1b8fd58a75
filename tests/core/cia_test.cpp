// The chip on a bench: a CPU that is only a clock, so that each access falls on a chosen cycle.

#include "core/cia.h"

#include <gmock/gmock.h>

#include <random>

#include "services/bytes.h"
#include "support/scratch.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The chip works on the addresses of the clock, the alarms, the guard and the interrupt status,
// and the guard's callback captures `this`, so a bench must stay where it was built and not be
// copied. Callers give cycles that do not go back, because run_to sets the clock to whatever it is
// told.
struct bench_t {
    clk_t clk;
    int rmw_flag = 0;
    alarm_context_t alarms;
    clk_guard_t guard;
    cpu_int_status_t status;
    cia_state_t cia;

    explicit bench_t(bool nmi = false, clk_t start = 0, const cia_wiring_t& wiring = {})
        : clk(start) {
        interrupt_cpu_status_init(status, clk);
        clk_guard_init(guard, clk);
        // A rebase takes `sub` off the clock. Pending alarms and interrupt times have to move down
        // with it, or they would lie far in the future.
        clk_guard_add_callback(guard, [this](clk_t sub) {
            alarm_context_time_warp(alarms, sub, -1);
            interrupt_cpu_status_time_warp(status, sub, -1);
        });
        // The 2 is the chip's number among the interrupt sources, which the snapshot test also
        // passes to set_irq.
        cia_init(cia, "CIA", {&clk, &rmw_flag, &alarms, &guard, &status, 2, nmi}, wiring);
        cia_reset(cia);
    }

    /// Runs the alarms before `cycle`; those of the cycle itself are left to the access in it.
    void run_to(clk_t cycle) {
        // The clock stops at each alarm on the way, so that its handler runs at its own cycle. The
        // maximum keeps the clock from stepping back for an alarm whose cycle has passed.
        while (alarms.next_clk < cycle) {
            clk = std::max(clk, alarms.next_clk);
            alarm_context_dispatch(alarms, clk);
        }
        clk = cycle;
    }

    uint8_t read(clk_t cycle, cia_register_t reg) {
        run_to(cycle);
        return cia_read(cia, reg);
    }

    // The clock is already one cycle on when the chip is called, and the chip counts the store for
    // the cycle before: one in cycle 100 with a latch of 10 gives the underflow at 100 + 10 + 2 =
    // 112.
    void store(clk_t cycle, cia_register_t reg, uint8_t value) {
        run_to(cycle);
        ++clk;
        cia_store(cia, reg, value);
    }

    /// Stores in consecutive cycles.
    void store(std::initializer_list<std::pair<cia_register_t, uint8_t>> stores) {
        for (const auto& [reg, value] : stores)
            store(clk, reg, value);
    }

    /// Starts a timer in cycle 100. With the latch of 10 it underflows at 112, 123, 134 and so on.
    void start_timer(cia_register_t control_register, uint8_t control, uint8_t mask = 0) {
        // These five stores take a cycle each and must be over by cycle 100, so the clock may
        // stand at 95 at most on entry.
        store({{cia_ta_low, 10}, {cia_ta_high, 0}, {cia_tb_low, 10}, {cia_tb_high, 0}});
        store(clk, cia_icr, 0x80 | mask);
        store(100, control_register, control);
    }

    // The hours are in the top byte and the tenths in the lowest: 0x01000908 is 1:00:09.8. Writing
    // the hours stops the clock and writing the tenths starts it, so the tenths go last.
    void set_time(uint32_t bcd) {
        for (const auto reg : {cia_tod_hours, cia_tod_minutes, cia_tod_seconds, cia_tod_tenths})
            store(clk, reg, u8(bcd >> 8 * (reg - cia_tod_tenths)));
    }

    // Reading the hours holds the time and reading the tenths lets it go, so in this order the
    // four bytes belong to one moment although each is read a cycle later.
    uint32_t time() {
        uint32_t bcd = 0;
        for (const auto reg : {cia_tod_hours, cia_tod_minutes, cia_tod_seconds, cia_tod_tenths})
            bcd = bcd << 8 | read(clk + 1, reg);
        return bcd;
    }

    bool line() const { return status.irq_sources.any() || status.nmi_sources.any(); }

    snapshot_t save() {
        snapshot_t snapshot = snapshot_create("", {1, 0}, "C64");
        EXPECT_TRUE(cia_write_snapshot_module(cia, snapshot));
        // From here on the snapshot can be read back by cia_read_snapshot_module.
        snapshot.writing = false;
        return snapshot;
    }
};

TEST(Cia, FlagsReadNextToAnUnderflow) {
    struct {
        const char* what;
        bool nmi;
        cia_register_t timer;
        clk_t read_cycle;
        uint8_t flags;
        bool line_at_120;
        uint8_t flags_at_120;
    } cases[] = {
        {"well before", false, cia_cra, 110, 0x00, true, 0x81},
        {"a cycle before holds the IRQ off", false, cia_cra, 111, 0x00, false, 0x01},
        {"but not the NMI", true, cia_cra, 111, 0x00, true, 0x81},
        {"and loses timer B's flag", true, cia_crb, 111, 0x00, false, 0x00},
        {"in its cycle, without bit 7", false, cia_cra, 112, 0x01, false, 0x00},
        {"a cycle after", false, cia_crb, 113, 0x82, false, 0x00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bench_t bench(c.nmi);
        bench.start_timer(c.timer, 0x01, 0x03);
        EXPECT_EQ(bench.read(c.read_cycle, cia_icr), c.flags);
        // Cycle 120 lies between the underflows at 112 and 123, so what shows here comes from the
        // first one alone, and from what the read beside it left.
        bench.run_to(120);
        EXPECT_EQ(bench.line(), c.line_at_120);
        if (c.line_at_120) {
            EXPECT_EQ(c.nmi ? bench.status.nmi_clk : bench.status.irq_clk, 113u);
        }
        EXPECT_EQ(bench.read(120, cia_icr), c.flags_at_120);
    }
}

// The mask is empty at first, so the underflows only set their flag. The last one before cycle
// 5000 is at 112 + 444 * 11 = 4996 and the next at 5007, so a flag is waiting when the mask opens
// and none comes in between.
TEST(Cia, MaskLetsAWaitingFlagThroughButNeverReleasesTheLine) {
    bench_t bench;
    bench.start_timer(cia_cra, 0x01);
    bench.run_to(5000);
    EXPECT_FALSE(alarm_is_pending(bench.cia.ta.alarm)) << "nobody needs these underflows";
    bench.store(5000, cia_icr, 0x81);
    EXPECT_EQ(bench.status.irq_clk, 5002u);
    // With bit 7 clear, the ones in the value take bits out of the mask. The line stays up until
    // the read at 5003 acknowledges it; the peek changes nothing.
    bench.store(5001, cia_icr, 0x7F);
    EXPECT_TRUE(bench.line());
    EXPECT_EQ(cia_peek(bench.cia, cia_icr), 0x81);
    EXPECT_EQ(bench.read(5003, cia_icr), 0x81);

    cia_set_flag(bench.cia);
    EXPECT_FALSE(bench.line());
    bench.store({{cia_cra, 0}, {cia_icr, 0x88}});
    // Clears the flags that waited under the empty mask, so that the line can only rise for the
    // serial byte.
    bench.read(5100, cia_icr);
    cia_set_sdr(bench.cia, 0x5A);
    EXPECT_TRUE(bench.line());
    EXPECT_EQ(bench.read(5101, cia_sdr), 0x5A);
    EXPECT_EQ(bench.read(5102, cia_icr), 0x08);
}

// Timer A pulses on bit 6 at 112 and 123. Timer B, started a cycle later, toggles bit 7 from high
// to low at 113 and back at 124. Hence 0xBF before either, 0xFF in A's pulse, 0x3F once B has
// toggled, 0x7F in A's next pulse and 0xBF again.
TEST(Cia, TimersShowOnPortBAsPulsesOrAsASquareWave) {
    bench_t bench;
    bench.start_timer(cia_cra, 0x03);
    bench.store(101, cia_crb, 0x07);
    bytes_t levels;
    for (const clk_t cycle : {111, 112, 113, 123, 124})
        levels.push_back(bench.read(cycle, cia_prb));
    EXPECT_THAT(levels, ElementsAre(0xBF, 0xFF, 0x3F, 0x7F, 0xBF));
}

// Timer A counts pulses on CNT, which never come, so it still shows its latch at 1000. Timer B
// started at 101 and shows 10, 10, 9, 8 in cycles 102 to 105; further reads in cycle 105 count as
// 106 and 107.
TEST(Cia, TimerOnTheCntPinStandsStillAndEachReadTakesACycle) {
    bench_t bench;
    bench.start_timer(cia_cra, 0x21);
    bench.store(101, cia_crb, 0x01);
    EXPECT_EQ(bench.read(105, cia_tb_low), 8);
    EXPECT_EQ(bench.read(105, cia_tb_low), 7);
    EXPECT_EQ(bench.read(105, cia_tb_low), 6);
    EXPECT_EQ(bench.read(1000, cia_ta_low), 10);
}

TEST(Cia, ShiftsAByteOutInEightUnderflows) {
    // Static, so that the callback can reach it without a capture.
    static bytes_t sent;
    bench_t bench(false, 0, {.shift_out = [](uint8_t value) { sent.push_back(value); }});
    bench.start_timer(cia_cra, 0x41);
    bench.store(101, cia_sdr, 0x12); // enters the shift register at 112
    bench.store(120, cia_sdr, 0x34);
    // The first byte takes eight underflows of 11 cycles from 112, so its flag joins timer A's at
    // 200 and not at 199. The second follows at once and is complete at 288, where run_to stops
    // short of that cycle's alarms.
    EXPECT_EQ(bench.read(112 + 8 * 11 - 1, cia_icr), 0x01);
    EXPECT_EQ(bench.read(112 + 8 * 11, cia_icr), 0x09);
    bench.run_to(112 + 16 * 11);
    EXPECT_THAT(sent, ElementsAre(0x12));
    bench.run_to(1000);
    EXPECT_THAT(sent, ElementsAre(0x12, 0x34));
}

TEST(Cia, TimeOfDayCarriesInBcdRoundATwelveHourDial) {
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0x01000908, 0x01000909}, {0x01000909, 0x01001000}, {0x01095909, 0x01100000},
        {0x09595909, 0x10000000}, {0x11595909, 0x92000000}, {0x91595909, 0x12000000},
        {0x12595909, 0x81000000}, // writing 12 flips AM and PM
    };
    for (const auto& [before, after] : cases) {
        bench_t bench;
        bench.set_time(before);
        // One tick, at cycle 100000, has passed by now.
        bench.run_to(100001);
        EXPECT_EQ(bench.time(), after) << std::hex << before;
    }
}

TEST(Cia, TimeOfDayLatchesStopsAndRings) {
    bench_t bench;
    // Bit 7 of CRB sends the time that follows to the alarm, here 1:00:01.2, and the 0x84 lets the
    // alarm interrupt.
    bench.store({{cia_crb, 0x80}, {cia_icr, 0x84}});
    bench.set_time(0x01000102);
    bench.store({{cia_crb, 0x00}, {cia_tod_hours, 0x01}});
    bench.read(bench.clk, cia_icr);
    bench.run_to(550000);
    EXPECT_EQ(bench.time(), 0x01000000u) << "stopped by writing the hours";

    // Starts the clock again. With a tick at each multiple of 100000 cycles, two have passed at
    // 750000, where the hours are read, and the twelfth, which rings, falls in cycle 1700000. The
    // peek sees the running time behind the held one.
    bench.store(bench.clk, cia_tod_tenths, 0);
    bench.read(750000, cia_tod_hours);
    bench.run_to(1700000);
    EXPECT_EQ(cia_peek(bench.cia, cia_tod_seconds), 1);
    EXPECT_FALSE(bench.line());
    EXPECT_EQ(bench.read(1700001, cia_icr), 0x84);
    EXPECT_EQ(bench.time(), 0x01000002u) << "held since the hours were read";
    EXPECT_EQ(bench.time(), 0x01000102u);
}

/// Gives two chips the same random accesses, with `disturb` called between them, and expects the
/// same answers and the same interrupts.
void expect_same_behaviour(bench_t& a, bench_t& b, const std::function<void()>& disturb) {
    std::mt19937 random(8521);
    for (int round = 0; round < 20000; ++round) {
        // A pause is 1 to 12 cycles, and in one round of 50 up to 4000, so that accesses fall both
        // beside and far from the underflows.
        const clk_t pause = u32(1 + random() % (random() % 50 ? 12 : 4000));
        const auto reg = static_cast<cia_register_t>(random() % 16);
        // The high latch bytes stay 0 and the low ones below 40, which keeps underflows frequent.
        const bool is_latch = reg >= cia_ta_low && reg <= cia_tb_high;
        const uint8_t value = u8(!is_latch ? random() : reg % 2 ? 0 : random() % 40);
        if (random() % 2) {
            a.store(a.clk + pause, reg, value);
            b.store(b.clk + pause, reg, value);
        } else {
            ASSERT_EQ(a.read(a.clk + pause, reg), b.read(b.clk + pause, reg)) << round;
        }
        ASSERT_EQ(a.line(), b.line()) << round;
        disturb();
    }
}

TEST(Cia, RebaseOfTheClockCannotBeSeen) {
    bench_t plain(false, 1000);
    // The clock starts 400000 cycles below the limit, so the guard has to act during the run. The
    // check after it proves that it did.
    bench_t rebased(false, clk_guard_limit - 400000);
    expect_same_behaviour(plain, rebased, [&] { clk_guard_prevent_overflow(rebased.guard); });
    EXPECT_LT(rebased.clk, clk_guard_limit / 2);

    // A timer that nobody has looked at since long before.
    bench_t bench;
    bench.start_timer(cia_cra, 0x01);
    // This is four cycles after an underflow and beyond the limit. A timer shows its latch in the
    // underflow's cycle and the next, then 9, 8 and 7.
    bench.run_to(112 + 11 * (clk_guard_limit / 11) + 4);
    ASSERT_NE(clk_guard_prevent_overflow(bench.guard), 0u);
    EXPECT_EQ(bench.read(bench.clk, cia_ta_low), 7);
}

TEST(Cia, SnapshotAtAnyMomentCannotBeSeen) {
    bench_t plain;
    bench_t restored;
    expect_same_behaviour(plain, restored, [&] {
        snapshot_t snapshot = plain.save();
        // Spoils the second chip first, so that whatever agrees afterwards must have come from the
        // snapshot.
        restored.store({{cia_cra, 0x5F}, {cia_crb, 0x87}, {cia_sdr, 1}, {cia_tod_hours, 3}});
        // The four stores moved this clock on; both chips have to continue from the same cycle.
        restored.clk = plain.clk;
        ASSERT_TRUE(cia_read_snapshot_module(restored.cia, snapshot));
        // The line is stored as bit 7 of the flags, which a read in the very cycle keeps clear.
        set_irq(plain.status, 2, restored.line(), plain.clk);
        ASSERT_EQ(restored.line(), (plain.cia.icr & 0x80) != 0);
    });
}

TEST(Cia, SnapshotRequestsOnlyAnNmiThatWasNotYetServed) {
    for (const clk_t age : {0, 8, 9, 500}) {
        bench_t bench(true);
        // One-shot, so that no second underflow comes even at an age of 500.
        bench.start_timer(cia_cra, 0x09, 0x01);
        bench.run_to(113 + age);
        snapshot_t snapshot = bench.save();

        bench_t restored(true, bench.clk);
        // The chip's module must leave this time alone: only the source comes back, and a request
        // for an NMI less than nine cycles old.
        restored.status.nmi_clk = 113;
        ASSERT_TRUE(cia_read_snapshot_module(restored.cia, snapshot));
        EXPECT_TRUE(restored.line());
        EXPECT_EQ(restored.status.nmi_clk, 113u);
        EXPECT_EQ(restored.status.global_pending_int, age < 9 ? IK_NMI : IK_NONE) << age;
    }
}

TEST(Cia, ReadsOlderModulesAndRefusesBadOnes) {
    capture_log();
    bench_t bench(false, 1000);
    const auto read_module = [&](snapshot_version_t version, const bytes_t& more_fields) {
        // Ports, counters, time, SDR, mask, CRA, CRB, latches; then nothing of interest.
        bytes_t fields{1, 2, 3, 4, 50, 0, 60, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x41, 70, 0, 80, 0};
        // Fills the rest with zeros.
        fields.resize(fields.size() + 17);
        snapshot_t snapshot = snapshot_create("", {1, 0}, "C64");
        snapshot_module_t m = snapshot_module_create(snapshot, "CIA", version);
        snapshot_module_write_byte_array(m, fields);
        snapshot_module_write_byte_array(m, more_fields);
        snapshot_module_close(m);
        snapshot.writing = false;
        return cia_read_snapshot_module(bench.cia, snapshot);
    };

    ASSERT_TRUE(read_module({1, 0}, {}));
    // Timer A counts on from the module's 50 at cycle 1000, so it shows 40 here and reloads its 70
    // at 1050.
    EXPECT_EQ(bench.read(1010, cia_ta_low), 40);
    EXPECT_EQ(bench.read(1011, cia_ddrb), 4);
    EXPECT_EQ(bench.read(1050, cia_ta_low), 70);

    ASSERT_TRUE(read_module({1, 1}, {0x63, 0xE8, 0xFF, 0xFF})) << "with bits beyond the pipeline";
    EXPECT_EQ(bench.read(1070, cia_ta_low), 30);

    EXPECT_FALSE(read_module({1, 2}, {0x63, 0xE8, 0xFF, 0xFF, 0})) << "a byte short";
    // Neither the 20 that the earlier state would have reached nor the 40 of the refused module.
    EXPECT_EQ(bench.read(1080, cia_ta_low), 0xFF);
    EXPECT_FALSE(read_module({2, 0}, bytes_t(6)));
    EXPECT_THAT(log_text(), HasSubstr("Snapshot module version (2.0) newer than 1.2."));
}

} // namespace
