// The cassette deck. It plays a TAP image into CIA1's FLAG input, pulse by pulse, and records the
// processor port's write line into it. The computer's side of it is in machine/upcalls.h.
#pragma once

#include "core/clk.h"

struct tap_t;

/// The deck's keys, and so what it is doing.
enum datasette_control_t {
    DATASETTE_CONTROL_STOP,
    DATASETTE_CONTROL_START,
    DATASETTE_CONTROL_FORWARD,
    DATASETTE_CONTROL_REWIND,
    DATASETTE_CONTROL_RECORD,
};

void datasette_init();

/// Puts a tape in, or with null takes it out. The deck stops first.
void datasette_set_tape_image(tap_t* tap);

/// Presses a key. Nothing happens without a tape, nor for Record on one that is read-only.
void datasette_control(datasette_control_t key);

/// Lets the tape run on undisturbed after a snapshot has set the clock, which stood at `old_clk`.
void datasette_clk_changed(clk_t old_clk);
