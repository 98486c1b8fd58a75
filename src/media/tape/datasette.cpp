/*
 * Moves the tape under the head, driven by a single alarm. While playing, each alarm is one pulse,
 * and the gap read from the tape sets the time of the next; while winding, each alarm is a jump
 * over some bytes. Recording needs no alarm, as it measures the time between rising edges of the
 * write line. The key and the motor are kept apart: playing and recording need both, winding just
 * the key. An alarm is set only while there is a tape, and the handler relies on that.
 */
#include "media/tape/datasette.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "machine/maincpu.h"
#include "machine/memory.h"
#include "machine/upcalls.h"
#include "media/tape/tap.h"
#include "media/upcalls.h"
#include "services/bytes.h"

namespace {

constexpr clk_t cycles_per_unit = 8;
// Up to here the number of units fits in one byte: 2046 / 8 gives 255.
constexpr clk_t longest_short_gap = 2046;
constexpr clk_t version_0_pause = 20000;
constexpr clk_t longest_pause = 0xFFFFFF;
constexpr uint8_t pause_marker = 0;

constexpr clk_t motor_start_cycles = 10000;
constexpr clk_t wind_start_cycles = 1000;
constexpr clk_t wind_step_cycles = 10000;
constexpr size_t wind_step_bytes = 20;

struct {
    tap_t* tap = nullptr;
    datasette_control_t mode = DATASETTE_CONTROL_STOP;
    bool motor = false;
    std::optional<clk_t> last_write_clk; ///< Of the write line's last rising edge.
    alarm_t alarm;
} deck;

bool is_winding() {
    return deck.mode == DATASETTE_CONTROL_FORWARD || deck.mode == DATASETTE_CONTROL_REWIND;
}

void spin_up() {
    // An alarm may still be pending from before a Stop, which does not cancel it. It then serves
    // for the new start.
    if (!alarm_is_pending(deck.alarm))
        alarm_set(deck.alarm, maincpu_clk + motor_start_cycles);
}

// The cycles from now to the next pulse, when the present one has come `late`.
std::optional<clk_t> read_gap(tap_t& tap, clk_t late) {
    const std::optional<uint8_t> units = tap_read_byte(tap);
    if (!units)
        return std::nullopt;
    // Taking off the delay keeps late alarms from adding up: a byte of 48 means 384 cycles, so a
    // pulse that came 3 late has its successor in 381.
    if (*units != pause_marker)
        return *units * cycles_per_unit - late;
    if (tap.version == 0)
        return version_0_pause - late;

    clk_t pause = 0;
    for (const int shift : {0, 8, 16}) {
        const std::optional<uint8_t> byte = tap_read_byte(tap);
        if (!byte)
            return std::nullopt;
        pause |= *byte << shift;
    }
    return pause;
}

bool write_gap(tap_t& tap, clk_t gap) {
    // A gap below one unit would be written as 0, which is the mark of a pause, so nothing is
    // recorded for it.
    if (gap < cycles_per_unit)
        return true;
    if (gap <= longest_short_gap)
        return tap_write(tap, std::array{u8(gap / cycles_per_unit)});
    // This version has no room for the length, so the pause will last 20000 cycles when played.
    if (tap.version == 0)
        return tap_write(tap, std::array{pause_marker});
    const clk_t pause = std::min(gap, longest_pause);
    // The length goes lowest byte first, as it is read: 20000 cycles, or $4E20, become 00 20 4E
    // 00.
    return tap_write(tap, std::array{pause_marker, u8(pause), u8(pause >> 8), u8(pause >> 16)});
}

// Each of these moves the tape on, and returns the cycles to its next move or nothing at its end.

std::optional<clk_t> play(tap_t& tap, clk_t late) {
    c64_set_tape_flag();
    return read_gap(tap, late);
}

std::optional<clk_t> wind_forward(tap_t& tap) {
    // The end is reported one move after it is reached, whereas winding back reports the start at
    // once: from 45 it goes to 25, 5 and 0, and stops there.
    if (tap.position == tap.data.size())
        return std::nullopt;
    tap.position = std::min(tap.position + wind_step_bytes, tap.data.size());
    return wind_step_cycles;
}

std::optional<clk_t> wind_back(tap_t& tap) {
    tap.position -= std::min(tap.position, wind_step_bytes);
    return tap.position > 0 ? std::optional(wind_step_cycles) : std::nullopt;
}

void datasette_read_alarm(clk_t late) {
    // Each move has to set the alarm anew. With the key on Stop or Record, or the motor off in
    // Start, the handler returns and the tape rests.
    alarm_unset(deck.alarm);
    std::optional<clk_t> next;
    if (deck.mode == DATASETTE_CONTROL_START && deck.motor)
        next = play(*deck.tap, late);
    else if (deck.mode == DATASETTE_CONTROL_FORWARD)
        next = wind_forward(*deck.tap);
    else if (deck.mode == DATASETTE_CONTROL_REWIND)
        next = wind_back(*deck.tap);
    else
        return;

    if (next)
        alarm_set(deck.alarm, maincpu_clk + *next);
    else
        deck.mode = DATASETTE_CONTROL_STOP; // The tape has run out; its key stays down.
}

void datasette_clk_overflow_callback(clk_t sub) {
    if (deck.last_write_clk)
        *deck.last_write_clk -= sub;
}

void halt() {
    // This does nothing without a tape and leaves a pending alarm alone, hence the second step.
    datasette_control(DATASETTE_CONTROL_STOP);
    alarm_unset(deck.alarm);
}

} // namespace

void datasette_init() {
    alarm_init(deck.alarm, maincpu_alarm_context, "Datasette", datasette_read_alarm);
    clk_guard_add_callback(maincpu_clk_guard, datasette_clk_overflow_callback);
}

void datasette_set_tape_image(tap_t* tap) {
    // The old tape must still be in here, or the Stop would be ignored and the sense line would
    // stay as it was.
    halt();
    deck.tap = tap;
}

void datasette_control(datasette_control_t key) {
    if (!deck.tap || (key == DATASETTE_CONTROL_RECORD && deck.tap->read_only))
        return;
    deck.mode = key;
    // The next edge then merely starts the timing. Otherwise the first gap of a recording would
    // include the time the deck stood still.
    deck.last_write_clk.reset();
    if (is_winding())
        alarm_set(deck.alarm, maincpu_clk + wind_start_cycles);
    else if (key == DATASETTE_CONTROL_START && deck.motor)
        spin_up();
    mem_set_tape_sense(key == DATASETTE_CONTROL_START || key == DATASETTE_CONTROL_RECORD);
}

void datasette_set_motor(bool on) {
    // The state is noted even without a tape, so that a later Start finds the motor running.
    const bool was_on = std::exchange(deck.motor, on);
    if (!deck.tap || is_winding() || on == was_on)
        return;
    if (on)
        spin_up();
    else
        alarm_unset(deck.alarm);
}

void datasette_toggle_write_bit(bool level) {
    if (deck.mode != DATASETTE_CONTROL_RECORD || !deck.motor || !level)
        return;
    const std::optional<clk_t> last_edge = std::exchange(deck.last_write_clk, maincpu_clk);
    if (last_edge && !write_gap(*deck.tap, maincpu_clk - *last_edge))
        datasette_control(DATASETTE_CONTROL_STOP);
}

void datasette_reset() {
    halt();
    if (deck.tap)
        deck.tap->position = 0;
}

void datasette_clk_changed(clk_t old_clk) {
    if (alarm_is_pending(deck.alarm)) {
        // An alarm that was already due at the old time becomes due now.
        const clk_t ahead = std::max(alarm_clk(deck.alarm), old_clk) - old_clk;
        alarm_set(deck.alarm, maincpu_clk + ahead);
    }
    // The edge moves along with the clock: if that jumps from 1000 to 5000, one at 900 goes to
    // 4900 and remains 100 cycles back.
    datasette_clk_overflow_callback(old_clk - maincpu_clk);
}
