// What the processors ask of the monitor and the front end.

#pragma once

#include "core/monitor_interface.h"

#include <cstdint>

/// Lets the monitor change the registers of a processor whose last instruction was under way when
/// the user assigned them. A processor calls it while `IK_MONITOR` is pending, before an interrupt
/// can push the old values.
void mon_after_instruction(memspace_t space);

/// Lets the monitor check its checkpoints and count its steps. A processor calls it before every
/// instruction while `IK_MONITOR` is pending, and says whether it has just entered an IRQ or NMI.
void mon_before_instruction(memspace_t space, bool interrupt_taken);

/// Stops the processor of a space where it stands and runs the monitor until the user resumes.
void mon_enter(memspace_t space);

/// Report an access through the page tables while the space's watchpoints are on.
void mon_watch_note_load(uint16_t address, memspace_t space);
void mon_watch_note_store(uint16_t address, memspace_t space);

/// What is to become of a processor that has met a JAM opcode.
enum ui_jam_action_t { UI_JAM_RESET, UI_JAM_HARD_RESET, UI_JAM_MONITOR, UI_JAM_CONTINUE };

/// Asks what to do about a jammed processor.
[[gnu::format(printf, 1, 2)]] ui_jam_action_t ui_jam_dialog(const char* format, ...);
