// CIA2, at $DD00. It raises the NMI. Its port A selects the VIC-II's bank and works the serial bus,
// and its port B is the user port, where the drives' parallel cable is plugged in.
#pragma once

#include "core/cia.h"

extern cia_state_t cia2;

void cia2_init();

/// Resets the chip, which leaves the VIC-II in its first bank.
void cia2_reset();

/// Restores the chip and all that its ports drive.
bool cia2_read_snapshot_module(snapshot_t& snapshot);
