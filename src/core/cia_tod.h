// The time-of-day clock of the CIA 6526: a 12-hour BCD clock with tenths of a second, an alarm
// time, and a latch that lets a program read all four bytes of one instant.
#pragma once

#include <array>
#include <cstdint>

struct cia_tod_t {
    /// The places of a time's bytes, in the order of their registers. Bit 7 of the hours is PM.
    enum { tenths, seconds, minutes, hours };
    using bcd_time_t = std::array<uint8_t, 4>;

    bcd_time_t time{};
    bcd_time_t alarm_time{};
    bcd_time_t latch{};
    bool stopped = false;
    bool latched = false;
};

/// Reads one byte of the time. Reading the hours holds what is read until the tenths have been.
uint8_t cia_tod_read(cia_tod_t& tod, int place);

/// Writes one byte of the time or of the alarm time. Writing the time's hours stops the clock until
/// its tenths are written.
void cia_tod_store(cia_tod_t& tod, int place, uint8_t value, bool to_alarm);

/// Advances the time by a tenth of a second.
void cia_tod_advance(cia_tod_t& tod);
