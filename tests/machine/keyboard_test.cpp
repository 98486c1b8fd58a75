/*
 * Drives the emulated keyboard along two paths: key changes that reach the matrix after a delay
 * counted in CPU cycles, and queued text that is handed to the running program through the key
 * buffer in RAM. The tests start a machine, feed one path, run it for some cycles or frames, then
 * look at the matrix, the buffer or the screen. Machine, RAM and matrix are shared globals, so
 * starting the machine comes first.
 */
#include "machine/keyboard.h"

#include <gmock/gmock.h>

#include "machine/kbd_buf.h"
#include "machine/upcalls.h"
#include "services/util.h"
#include "support/test_machine.h"

namespace {

constexpr uint16_t key_buffer = 0x0277;
constexpr uint16_t key_count = 0xC6;

/// Starts a machine whose program leaves the keyboard buffer alone.
void start_idle(const std::vector<std::string>& options = {}) {
    test_machine_start(options);
    test_machine_load("idle: jmp idle");
    // RAM does not power up as all zeroes, and a leftover count would look like keys still
    // waiting.
    mem_ram[key_count] = 0;
}

std::string take_keys() {
    // Zeroing the count while reading it stands in for a program that fetches its keys, which
    // makes room for the next slice.
    return std::string(
        util_as_text(test_machine_peek(key_buffer, std::exchange(mem_ram[key_count], 0))));
}

TEST(Keyboard, MatrixFollowsAThousandCyclesAfterTheLastChange) {
    start_idle();
    keyboard_set_key(1, 7, true);
    keyboard_set_key(5, 5, true);
    test_machine_run(900);
    keyboard_set_key(2, 3, true);
    keyboard_set_key(5, 5, false);
    test_machine_run(900);
    EXPECT_EQ(keyboard_matrix.rows[1], 0);
    // Keys outside the matrix must not restart the delay: the last real change is 900 cycles old,
    // so 200 more suffice only if these calls are ignored.
    for (const auto& [row, column] : {std::pair{-1, 0}, {16, 0}, {0, -1}, {0, 8}})
        keyboard_set_key(row, column, true);
    test_machine_run(200);
    EXPECT_EQ(keyboard_matrix.rows, (std::array<uint16_t, 16>{0, 0x80, 0x08}));
    EXPECT_EQ(keyboard_matrix.columns, (std::array<uint16_t, 8>{0, 0, 0, 0x04, 0, 0, 0, 0x02}));

    keyboard_set_key(0, 0, true);
    // Clearing also cancels the key still waiting for its delay; otherwise row 0 would show it
    // later.
    keyboard_clear_matrix();
    EXPECT_EQ(keyboard_matrix.rows[1], 0);
    test_machine_run(1100);
    EXPECT_EQ(keyboard_matrix.rows[0], 0);
}

TEST(Keyboard, ChangeIsNotLostWhenTheClockMovesBack) {
    start_idle();
    const std::string snapshot = scratch_path("early.ysf");
    ASSERT_TRUE(machine_write_snapshot(snapshot));

    test_machine_run(50000);
    keyboard_set_key(0, 0, true);
    // This takes the clock back 50000 cycles, so a change tied to its old due time would be that
    // much too late. The reset below restarts the clock as well.
    ASSERT_TRUE(machine_read_snapshot(snapshot));
    test_machine_run(1100);
    EXPECT_EQ(keyboard_matrix.rows[0], 1);

    test_machine_run(50000);
    keyboard_set_key(0, 0, false);
    interrupt_trigger_reset(maincpu_int_status);
    test_machine_run(1100);
    EXPECT_EQ(keyboard_matrix.rows[0], 0);
}

TEST(KbdBuf, TypesTheOptionInSlicesAfterTheFirstSecond) {
    // The second option replaces the first. A backslash with two hex digits is one character, so
    // \0d is a return and \41345 gives A345; other backslashes stay as typed. The slices are ten
    // characters long.
    start_idle({"-keybuf", "lost", "-keybuf", R"(RUN\0d\4a\4B\-1\g0\\41345\4)"});
    test_machine_run_frames(49);
    EXPECT_TRUE(kbd_buf_is_empty());
    test_machine_run_frames(4);
    EXPECT_FALSE(kbd_buf_is_empty());
    EXPECT_TRUE(kbd_buf_feed("!"));
    EXPECT_EQ(take_keys(), "RUN\rJK\\-1\\");
    test_machine_run_frames(1);
    EXPECT_EQ(take_keys(), R"(g0\A345\4!)");
    test_machine_run_frames(1);
    EXPECT_EQ(take_keys(), "");
}

TEST(KbdBuf, RefusesTextThatDoesNotFitAsAWhole) {
    start_idle();
    EXPECT_TRUE(kbd_buf_feed(std::string(16383, 'A')));
    // One place is left of 16384. Had the refused text left its B behind, the D would no longer
    // fit.
    EXPECT_FALSE(kbd_buf_feed("BC"));
    EXPECT_TRUE(kbd_buf_feed("D"));
    EXPECT_FALSE(kbd_buf_feed("E"));
}

TEST(Keyboard, FreeKernalReadsTheBufferAndScansTheMatrix) {
    test_machine_boot({"-keybuf", "BUFFER "}, test_roms_t::free);
    test_machine_run_until_screen("BUFFER");
    for (const auto& [row, column] : {std::pair{4, 6}, {4, 5}}) {
        for (const bool pressed : {true, false}) {
            keyboard_set_key(row, column, pressed);
            // Four frames outlast the matrix delay and give the kernal time to scan; the release
            // between the keys lets the second count as a new one.
            test_machine_run_frames(4);
        }
    }
    EXPECT_THAT(test_machine_screen(), testing::HasSubstr("BUFFER OK\n"));
}

} // namespace
