#include "media/bus/ieee488.h"

#include "media/upcalls.h"

#include <array>
#include <bitset>
#include <functional>
#include <numeric>

namespace {

constexpr int participants = IEEE488_PARTICIPANT_DRIVE9 + 1;

struct ieee488_bus_t {
    /// For each control line, the participants that assert it.
    std::array<std::bitset<participants>, ieee488_atn + 1> lines;
    std::array<uint8_t, participants> sources = {ieee488_no_data, ieee488_no_data, ieee488_no_data,
                                                 ieee488_no_data};
} ieee488_bus;

} // namespace

void ieee488_set_line(ieee488_participant_t participant, ieee488_line_t line, bool asserted) {
    const bool was_asserted = ieee488_is_asserted(line);
    ieee488_bus.lines[line][participant] = asserted;
    if (ieee488_is_asserted(line) == was_asserted)
        return;
    if (line == ieee488_atn)
        drive_signal_atn(asserted);
}

void ieee488_set_bus(ieee488_participant_t participant, uint8_t levels) {
    ieee488_bus.sources[participant] = levels;
}

bool ieee488_is_asserted(ieee488_line_t line) {
    return ieee488_bus.lines[line].any();
}

uint8_t ieee488_data() {
    return std::accumulate(ieee488_bus.sources.begin(), ieee488_bus.sources.end(), ieee488_no_data,
                           std::bit_and<uint8_t>{});
}
