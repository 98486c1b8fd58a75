// The board that makes one Commodore 64 of the chips and peripherals. Its reset and its snapshots,
// which lower folders need too, are declared in machine/upcalls.h.

#pragma once

#include "machine/upcalls.h"
#include "services/log.h"

/// The log "C64".
extern log_t c64_log;

/// Register the settings and the options of all of the machine's modules.
bool machine_init_resources();
bool machine_init_cmdline_options();

/// Loads the ROMs and brings up every chip and device.
bool machine_init();

/// Lets go of the disks at exit.
void machine_shutdown();

/// Switches the machine off and on: the RAM is lost, and a reset is requested.
void machine_powerup();

/// Presses or releases RESTORE, which is wired to the NMI.
void machine_set_restore_key(bool pressed);

/// Does the machine's own work at the end of a frame.
void machine_vsync_hook();
