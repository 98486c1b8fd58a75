// The IEEE-488 bus, which joins the computer's interface cartridge, the true drives of units 8 and
// 9, and the virtual devices. All its lines are open-collector: a control line is asserted while
// any participant asserts it, and the data lines carry the AND of the participants' bytes.
#pragma once

#include <cstdint>

enum ieee488_participant_t {
    IEEE488_PARTICIPANT_VIRTUAL_DEVICE,
    IEEE488_PARTICIPANT_COMPUTER,
    IEEE488_PARTICIPANT_DRIVE8,
    IEEE488_PARTICIPANT_DRIVE9,
};

enum ieee488_line_t { ieee488_eoi, ieee488_ndac, ieee488_nrfd, ieee488_dav, ieee488_atn };

/// The data lines are active low, so this byte leaves all of them alone.
constexpr uint8_t ieee488_no_data = 0xFF;

/// Asserts or releases a control line for one participant. The drives are told when ATN changes.
void ieee488_set_line(ieee488_participant_t participant, ieee488_line_t line, bool asserted);

/// Sets the levels that one participant leaves on the data lines.
void ieee488_set_bus(ieee488_participant_t participant, uint8_t levels);

bool ieee488_is_asserted(ieee488_line_t line);

/// Returns the levels of the data lines.
uint8_t ieee488_data();
