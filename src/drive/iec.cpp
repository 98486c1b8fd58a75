#include "drive/iec.h"

#include "drive/unit.h"
#include "machine/cartridge/cartridge.h"
#include "machine/maincpu.h"
#include "media/upcalls.h"

namespace {

/// A set of lines has a bit for each that is high. CLK and DATA lie where CIA2 reads them.
constexpr uint8_t line_atn = 0x10;
constexpr uint8_t line_clk = 0x40;
constexpr uint8_t line_data = 0x80;
constexpr uint8_t all_lines = line_atn | line_clk | line_data;

/// The outputs of CIA2's port A.
constexpr uint8_t pa_atn = 0x08;
constexpr uint8_t pa_clk = 0x10;
constexpr uint8_t pa_data = 0x20;

/// A drive's port B, which reaches the lines through inverters.
constexpr uint8_t pb_data_in = 0x01;
constexpr uint8_t pb_data_out = 0x02;
constexpr uint8_t pb_clk_in = 0x04;
constexpr uint8_t pb_clk_out = 0x08;
constexpr uint8_t pb_atn_acknowledge = 0x10;
constexpr uint8_t pb_atn_in = 0x80;

struct iec_bus_state_t {
    uint8_t cpu_bus = all_lines;           ///< The lines that the computer leaves high.
    std::array<uint8_t, 2> drive_port_b{}; ///< What each drive last put out.
    uint8_t levels = all_lines;            ///< The lines that everybody leaves high.
} bus;

/// Returns `to` if a byte has the bit `from`.
constexpr uint8_t wire(int byte, uint8_t from, uint8_t to) {
    return (byte & from) != 0 ? to : 0;
}

bool atn_asserted() {
    return (bus.cpu_bus & line_atn) == 0;
}

bool is_on_bus(const drive_t& unit) {
    return unit.enable && unit.model().bus == bus_serial;
}

/// A gate answers ATN by pulling DATA, without waiting for the DOS. The 1581's does so while the
/// DOS has armed it. The other models' does so until the DOS has acknowledged the change, in both
/// directions.
uint8_t lines_pulled_by(const drive_t& unit) {
    const uint8_t out = bus.drive_port_b[unit.dnr];
    const bool acknowledge = (out & pb_atn_acknowledge) != 0;
    const bool answers = unit.type == DRIVE_TYPE_1581 ? acknowledge && atn_asserted()
                                                      : acknowledge != atn_asserted();
    return wire(out, pb_clk_out, line_clk) | wire(out, pb_data_out, line_data) |
           (answers ? line_data : 0);
}

void signal_atn(drive_t& unit) {
    if (unit.type != DRIVE_TYPE_1581)
        via_signal(unit.via1, via_line_t::ca1, atn_asserted());
    else if (atn_asserted())
        cia_set_flag(unit.cia1581);
}

} // namespace

void iec_cpu_write(uint8_t levels) {
    drive_cpu_execute(maincpu_clk);
    const bool atn_was_asserted = atn_asserted();
    iec_cpu_undump(levels);
    if (atn_asserted() == atn_was_asserted)
        return;
    for (drive_t& unit : drive) {
        if (is_on_bus(unit))
            drive_cpu_signal_at_meeting(unit, signal_atn);
    }
}

uint8_t iec_cpu_read() {
    drive_cpu_execute(maincpu_clk);
    return bus.levels & (line_clk | line_data);
}

void iec_cpu_undump(uint8_t levels) {
    bus.cpu_bus = wire(levels, pa_atn, line_atn) | wire(levels, pa_clk, line_clk) |
                  wire(levels, pa_data, line_data);
    iec_update_ports();
}

void iec_drive_write(const drive_t& unit, uint8_t port_b) {
    bus.drive_port_b[unit.dnr] = port_b;
    iec_update_ports();
}

uint8_t iec_drive_read(uint8_t prb) {
    const int low = ~bus.levels;
    return (prb & (pb_data_out | pb_clk_out | pb_atn_acknowledge)) |
           wire(low, line_data, pb_data_in) | wire(low, line_clk, pb_clk_in) |
           wire(low, line_atn, pb_atn_in);
}

void iec_drive_release(const drive_t& unit) {
    iec_drive_write(unit, 0);
}

void iec_update_ports() {
    bus.levels = bus.cpu_bus;
    for (const drive_t& unit : drive) {
        if (is_on_bus(unit))
            bus.levels &= u8(~lines_pulled_by(unit));
    }
}

int iec_available_buses() {
    return cartridge_get_type() == CARTRIDGE_IEEE488 ? bus_serial | bus_ieee488 : bus_serial;
}
