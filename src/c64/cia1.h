// CIA1, at $DC00. It raises the IRQ, scans the keyboard and the joysticks, shares a line with the
// light pen, and hears the datasette's pulses on FLAG.
#pragma once

#include "core/cia.h"

extern cia_state_t cia1;

void cia1_init();

/// Connects the three further keyboard rows that the VIC-II can select. A C64 has none.
void cia1_enable_extra_keyboard_rows(bool enable);
