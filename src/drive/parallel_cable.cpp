/*
 * Keeps the byte that the computer and each of two drives put on shared lines, and passes
 * handshakes both ways. The computer's reads, writes and pulses first run the drives up to its
 * clock, so that a drive still sees the old byte in the cycles before a write.
 */
#include "drive/parallel_cable.h"

#include "drive/unit.h"
#include "drive/upcalls.h"
#include "machine/maincpu.h"
#include "media/upcalls.h"

namespace {

struct cable_t {
    uint8_t cpu_value = 0xFF;
    std::array<uint8_t, 2> drive_value = {0xFF, 0xFF};

    // A line is high only if no end pulls it low: $F0, $3C and $FF give $30.
    [[nodiscard]] uint8_t levels() const { return cpu_value & drive_value[0] & drive_value[1]; }
} cable;

/// Lets the running drives catch up, and tells whether there are any.
bool drives_caught_up() {
    drive_cpu_execute(maincpu_clk);
    return drive[0].enable || drive[1].enable;
}

void signal_handshake(drive_t& unit) {
    via_signal(unit.via1, via_line_t::cb1, false);
}

} // namespace

bool parallel_cable_connected() {
    return drive[0].parallel_cable_enabled != 0 || drive[1].parallel_cable_enabled != 0;
}

void parallel_cable_cpu_catch_up() {
    for (drive_t& unit : drive) {
        if (unit.parallel_cable_enabled != 0)
            drive_cpu_execute(unit, maincpu_clk);
    }
}

void parallel_cable_cpu_write(uint8_t value) {
    if (drives_caught_up())
        cable.cpu_value = value;
}

uint8_t parallel_cable_cpu_read() {
    return drives_caught_up() ? cable.levels() : 0;
}

void parallel_cable_cpu_pulse() {
    if (!drives_caught_up())
        return;
    for (drive_t& unit : drive)
        drive_cpu_signal_at_meeting(unit, signal_handshake);
}

void parallel_cable_cpu_undump(uint8_t value) {
    // Catching up here would run the drives in the middle of a restore, so the byte is stored
    // directly.
    cable.cpu_value = value;
}

void parallel_cable_drive_write(const drive_t& unit, uint8_t value, bool handshake) {
    if (handshake)
        cia2_set_flag();
    cable.drive_value[unit.dnr] = value;
}

uint8_t parallel_cable_drive_read(bool handshake) {
    if (handshake)
        cia2_set_flag();
    return cable.levels();
}
