// The computer as the monitor sees it: the CPU, and the memory in banks that show what the CPU's
// configuration may hide.

#pragma once

#include "core/monitor_interface.h"

/// Its banks are "cpu", "ram" (also "default"), "rom", "io" and "cart".
extern monitor_interface_t maincpu_monitor_interface;
