// The machine-language monitor. It stops the computer or either drive between two instructions and
// runs a console inside that processor's loop, so no emulated time passes while it is open.
// docs/monitor.md shows it at work.
//
// The processors call it through core/upcalls.h, where `mon_enter` also opens it on request.

#pragma once

#include "core/monitor_interface.h"
#include "core/upcalls.h"

/// Hands the monitor the three processors' records, which it keeps for the whole run.
void mon_init(monitor_interface_t& computer, monitor_interface_t& disk8,
              monitor_interface_t& disk9);
