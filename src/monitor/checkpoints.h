// Checkpoints stop or report the running program. A breakpoint stops it before an instruction in
// its range, a tracepoint only shows that instruction, and a watchpoint stops it after an access to
// its range. Each has a number, which is never used again. The commands report an unknown number.

#pragma once

#include "monitor/condition.h"
#include "monitor/space.h"

#include <cstdint>
#include <optional>
#include <string>

/// What a processor can do to a location.
enum mon_access_t { MON_ACCESS_EXECUTE = 1, MON_ACCESS_LOAD = 2, MON_ACCESS_STORE = 4 };

/// Creates and announces a checkpoint for a set of `mon_access_t`, and returns its number.
std::optional<int> mon_add_checkpoint(const mon_bounds_t& bounds, int accesses, bool trace = false);

/// Reports the checkpoints that an access hits and runs their commands. Returns whether one of them
/// wants the processor stopped.
bool mon_check_checkpoint(mon_address_t address, mon_access_t access);

void checkpoint_set_state(int number, bool enabled);
void checkpoint_set_ignore(int number, int count);
void checkpoint_set_condition(int number, cond_node_t condition);
void checkpoint_set_command(int number, const std::string& command);
void checkpoint_delete(int number);
void checkpoint_delete_all();
void checkpoint_list_all();
