// A drive's end of the IEEE-488 bus, for the VIA of the 2031 and the RIOTs of the larger models.

#pragma once

#include "drive/unit.h"
#include "media/bus/ieee488.h"

inline ieee488_participant_t ieee_port_participant(const drive_t& unit) {
    return unit.dnr == 0 ? IEEE488_PARTICIPANT_DRIVE8 : IEEE488_PARTICIPANT_DRIVE9;
}

inline void ieee_port_put_line(const drive_t& unit, ieee488_line_t line, bool asserted) {
    ieee488_set_line(ieee_port_participant(unit), line, asserted);
}

inline void ieee_port_put_data(const drive_t& unit, uint8_t levels) {
    ieee488_set_bus(ieee_port_participant(unit), levels);
}

/// Lets go of every line.
inline void ieee_port_release(const drive_t& unit) {
    for (const ieee488_line_t line : {ieee488_ndac, ieee488_nrfd, ieee488_dav, ieee488_eoi})
        ieee_port_put_line(unit, line, false);
    ieee_port_put_data(unit, ieee488_no_data);
}

/// Returns the bit of the pin that a control line is wired to if it is low, and 0 if it is high.
/// ATN alone reaches its pin through an inverter.
inline uint8_t ieee_port_low(ieee488_line_t line, uint8_t pin) {
    return ieee488_is_asserted(line) != (line == ieee488_atn) ? pin : 0;
}
