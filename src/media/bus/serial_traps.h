// The kernal traps that stand in for the serial bus: where the kernal would clock a byte out or in
// bit by bit, they hand it to the virtual devices whole.
#pragma once

/// Puts the traps in place, unless they are already.
void serial_install_traps();

/// Gives the bus back to the kernal's own code, which a true drive needs.
void serial_remove_traps();
