// The IEEE-488 bus: five control lines and eight data lines, all active low and wired so that any
// participant can pull them. The virtual devices take part through ieee488_device.h.
#pragma once

#include <cstdint>

enum ieee488_participant_t {
    IEEE488_PARTICIPANT_VIRTUAL_DEVICE,
    IEEE488_PARTICIPANT_COMPUTER,
    IEEE488_PARTICIPANT_DRIVE8,
    IEEE488_PARTICIPANT_DRIVE9,
};

enum ieee488_line_t {
    ieee488_atn,  ///< Attention: the bytes are commands.
    ieee488_dav,  ///< Data valid.
    ieee488_ndac, ///< Not data accepted.
    ieee488_nrfd, ///< Not ready for data.
    ieee488_eoi,  ///< This is the last byte.
};

/// The data lines' levels while nobody pulls them.
constexpr uint8_t ieee488_no_data = 0xFF;

/// Pulls or releases a line. If the line's level changes by that, the virtual devices answer at
/// once, and the true drives are told of ATN.
void ieee488_set_line(ieee488_participant_t who, ieee488_line_t line, bool asserted);

/// The same with nobody noticing, for a line that a snapshot restores.
void ieee488_set_line_nodispatch(ieee488_participant_t who, ieee488_line_t line, bool asserted);

bool ieee488_is_asserted(ieee488_line_t line);

/// Sets the levels that a participant puts on the data lines.
void ieee488_set_bus(ieee488_participant_t who, uint8_t levels);

/// Returns the levels of the data lines, which are the complement of the byte they carry.
uint8_t ieee488_data();
