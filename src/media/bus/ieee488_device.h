// The three-wire handshake of the virtual devices on the IEEE-488 bus. They take no time: every
// edge is answered before the participant that caused it goes on.
#pragma once

#include "media/bus/ieee488.h"

/// Answers a change of a line's level, which may be one that the devices have caused themselves.
void ieee488_device_edge(ieee488_line_t line, bool asserted);
