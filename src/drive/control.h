// Switching the units on and off and changing their types, for the settings and the snapshot.

#pragma once

#include "drive/model.h"

struct drive_t;

/// Switches true drive emulation on or off. The virtual drives serve units 8 and 9 while it is off.
void drive_set_true_emulation(int on);

/// Turns a unit into another model, or into none. The model's ROM should have been loaded.
void drive_set_type(drive_t& unit, drive_type_t type);

/// Starts a unit if true drive emulation is on and the unit has a type and that type's ROM, and
/// stops it if not. Its surface is made anew from its image, which the virtual drive may have
/// changed.
void drive_enable(drive_t& unit);

/// Stops a unit, takes it off the buses and saves the track that it has written.
void drive_disable(drive_t& unit);

/// Tells whether the true drives have taken the serial bus over from the kernal traps.
bool drive_has_serial_bus();

/// Tells whether a type fits one of the machine's buses.
bool drive_match_bus(int type);

/// Passes the setting "DriveSyncFactor" on to the processors.
void drive_apply_sync_factor();
