/*
 * Collects key changes in a latch, by row and by column alike, and lets an alarm on the main CPU's
 * clock copy the whole latch into the scanned matrix.
 */
#include "machine/keyboard.h"

#include "machine/maincpu.h"
#include "services/bytes.h"

keyboard_matrix_t keyboard_matrix;

namespace {

constexpr clk_t latch_delay = 1000;

struct {
    keyboard_matrix_t latch;
    alarm_t alarm;
} keyboard;

void keyboard_latch_alarm(clk_t) {
    alarm_unset(keyboard.alarm);
    keyboard_matrix = keyboard.latch;
}

void set_bit(uint16_t& bits, int bit, bool value) {
    bits = u16(value ? bits | 1 << bit : bits & ~(1 << bit));
}

} // namespace

void keyboard_init() {
    alarm_init(keyboard.alarm, maincpu_alarm_context, "Keyboard", keyboard_latch_alarm);
}

void keyboard_set_key(int row, int column, bool pressed) {
    auto& [rows, columns] = keyboard.latch;
    if (row < 0 || row >= std::ssize(rows) || column < 0 || column >= std::ssize(columns))
        return;
    set_bit(rows[row], column, pressed);
    set_bit(columns[column], row, pressed);
    alarm_set(keyboard.alarm, maincpu_clk + latch_delay);
}

void keyboard_clear_matrix() {
    // An alarm that is still pending stays set, but it can only copy the latch as it is by then:
    // empty, or with keys pressed since.
    keyboard_matrix = keyboard.latch = {};
}

void keyboard_clk_changed() {
    if (alarm_is_pending(keyboard.alarm))
        alarm_set(keyboard.alarm, maincpu_clk + latch_delay);
}
