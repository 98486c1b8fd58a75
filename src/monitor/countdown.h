// The countdown behind `step`, `next` and `return`: it lets the processor that called the monitor
// run for a number of instructions, and then stops it again.

#pragma once

#include "monitor/space.h"

#include <optional>

/// Counts every instruction. A count that is given is announced; 0 never runs out.
void mon_step(std::optional<int> count);

/// Does the same, but counts a subroutine, with all that interrupts it, as one instruction.
void mon_next(std::optional<int> count);

/// Runs out behind the return from the current routine.
void mon_return();

/// Says whether a countdown has been set but has not yet seen its first instruction.
bool mon_countdown_is_fresh(memspace_t space);

/// Takes note of the instruction that a counting processor is about to execute.
void mon_countdown_before_instruction(memspace_t space);

/// Counts that instruction once it has run, and returns true when this ends the countdown.
bool mon_check_step_count(memspace_t space, bool interrupt_taken);
