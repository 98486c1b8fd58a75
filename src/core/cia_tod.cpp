#include "core/cia_tod.h"

#include "services/bytes.h"

namespace {

constexpr uint8_t pm = 0x80;
constexpr uint8_t hour_digits = 0x1F;

int from_bcd(uint8_t value) {
    return (value >> 4) * 10 + (value & 0x0F);
}

uint8_t to_bcd(int value) {
    return u8(value / 10 << 4 | value % 10);
}

/// Counts one place up, and tells whether it carries into the next.
bool count_up(uint8_t& place, int limit) {
    const int value = from_bcd(place) + 1;
    place = to_bcd(value % limit);
    return value >= limit;
}

/// AM and PM change places on the way from 11 to 12, and 1 follows 12.
uint8_t next_hour(uint8_t hours) {
    const uint8_t hour = hours & hour_digits;
    const uint8_t half = (hour == 0x11 ? ~hours : hours) & pm;
    return half | (hour == 0x12 ? 1 : to_bcd(from_bcd(hour) + 1) & hour_digits);
}

} // namespace

uint8_t cia_tod_read(cia_tod_t& tod, int place) {
    if (!tod.latched)
        tod.latch = tod.time;
    if (place == cia_tod_t::tenths || place == cia_tod_t::hours)
        tod.latched = place == cia_tod_t::hours;
    return tod.latch[place];
}

void cia_tod_store(cia_tod_t& tod, int place, uint8_t value, bool to_alarm) {
    if (place == cia_tod_t::hours) {
        value &= pm | hour_digits;
        // The PM flip-flop toggles whenever the hours become 12, also by a write.
        if ((value & hour_digits) == 0x12)
            value ^= pm;
    }
    if (to_alarm) {
        tod.alarm_time[place] = value;
        return;
    }
    tod.time[place] = value;
    if (place == cia_tod_t::tenths || place == cia_tod_t::hours)
        tod.stopped = place == cia_tod_t::hours;
}

void cia_tod_advance(cia_tod_t& tod) {
    auto& [tenths, seconds, minutes, hours] = tod.time;
    if (count_up(tenths, 10) && count_up(seconds, 60) && count_up(minutes, 60))
        hours = next_hour(hours);
}
