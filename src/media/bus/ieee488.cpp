/*
 * Combines what the participants pull into one level per line and reports changes of that level.
 * Each participant has its own bit or byte, so releasing a line frees it only when nobody else
 * holds it.
 */
#include "media/bus/ieee488.h"

#include <array>
#include <bitset>

#include "machine/upcalls.h"
#include "media/bus/ieee488_device.h"
#include "media/upcalls.h"

namespace {

constexpr size_t participant_count = IEEE488_PARTICIPANT_DRIVE9 + 1;
constexpr size_t line_count = ieee488_eoi + 1;

struct {
    std::array<std::bitset<participant_count>, line_count> pulled_by;
    std::array<uint8_t, participant_count> data_pulled_low{};
    bool emulation = true;
} ieee488_bus;

} // namespace

void ieee488_set_line(ieee488_participant_t who, ieee488_line_t line, bool asserted) {
    const bool was_asserted = ieee488_is_asserted(line);
    ieee488_set_line_nodispatch(who, line, asserted);
    if (ieee488_is_asserted(line) == was_asserted)
        return;
    // The device may set lines from inside this call, so the bus must already hold the new state.
    if (ieee488_bus.emulation)
        ieee488_device_edge(line, asserted);
    if (line == ieee488_atn)
        drive_signal_atn(asserted);
}

void ieee488_set_line_nodispatch(ieee488_participant_t who, ieee488_line_t line, bool asserted) {
    ieee488_bus.pulled_by[line][who] = asserted;
}

bool ieee488_is_asserted(ieee488_line_t line) {
    return ieee488_bus.pulled_by[line].any();
}

void ieee488_set_bus(ieee488_participant_t who, uint8_t levels) {
    // Kept inverted, so a set bit is a pulled line. Levels 0xF0 and 0xCF are stored as 0x0F and
    // 0x30, and `ieee488_data` returns ~0x3F, which is 0xC0.
    ieee488_bus.data_pulled_low[who] = ~levels;
}

uint8_t ieee488_data() {
    uint8_t low = 0;
    for (const uint8_t pulled : ieee488_bus.data_pulled_low)
        low |= pulled;
    return ~low;
}

void ieee488_set_emulation(bool on) {
    ieee488_bus.emulation = on;
}
