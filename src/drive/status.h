// The drives' LEDs and head positions, as the status bar shows them. The second mechanism of a dual
// drive takes the place of unit 9, and keeps its LED and its head in that unit's record.

#pragma once

/// Tells the front end which drives there are to show.
void drive_announce_status();

/// Tells it of the LEDs and the heads that have changed since it was last told.
void drive_update_ui_status();
