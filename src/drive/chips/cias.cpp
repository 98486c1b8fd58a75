// The wiring of the CIAs of the 1571 and the 1581. The computer has no fast serial mode, so nothing
// listens to their shift registers.

#include "drive/chips/wiring.h"
#include "drive/iec.h"
#include "drive/unit.h"
#include "services/util.h"

namespace {

constexpr uint8_t pa_address_switch = 0x08; ///< High on unit 9.
constexpr uint8_t pa_led = 0x40;

/// The core hands its hooks the chip, and only a drive's CIA is wired to these.
drive_t& owner(cia_state_t& cia) {
    return *static_cast<drive_cia_t&>(cia).unit;
}

uint8_t read_port_a(cia_state_t& cia) {
    const uint8_t switches = owner(cia).dnr == 1 ? pa_address_switch : 0;
    return chip_port(cia.regs[cia_pra], cia.regs[cia_ddra], switches);
}

uint8_t read_port_b(cia_state_t& cia) {
    return iec_drive_read(cia.regs[cia_prb]);
}

void store_port_a(cia_state_t& cia, uint8_t out) {
    owner(cia).led_status = (out & pa_led) != 0 ? 1 : 0;
}

void store_port_b(cia_state_t& cia, uint8_t out, clk_t /*clk*/) {
    iec_drive_write(owner(cia), out);
}

constexpr cia_wiring_t wiring_1581{
    .read_pa = read_port_a,
    .read_pb = read_port_b,
    .store_pa = store_port_a,
    .store_pb = store_port_b,
};

} // namespace

void drive_cias_init(drive_t& unit) {
    const cia_cpu_t cpu{
        .clk = &unit.clk,
        .rmw_flag = &unit.cpu.rmw_flag,
        .alarm_context = &unit.cpu.alarm_context,
        .clk_guard = &unit.cpu.clk_guard,
        .int_status = &unit.cpu.int_status,
        .int_source = drive_cia_irq_source,
    };
    cia_init(unit.cia1571, util_format("CIA1571D%d", unit.dnr), cpu);
    cia_init(unit.cia1581, util_format("CIA1581D%d", unit.dnr), cpu, wiring_1581);
    unit.cia1571.unit = unit.cia1581.unit = &unit;
}

void drive_cias_reset(drive_t& unit) {
    cia_reset(unit.cia1571);
    cia_reset(unit.cia1581);
    store_port_a(unit.cia1581, unit.cia1581.old_pa);
    // Only the CIA on the model's board counts time. The other's time of day would wake an idle
    // 1541 in its own rhythm, which no snapshot holds.
    const drive_board_t board = unit.model().board;
    if (board != drive_board_t::vias_and_cia)
        cia_stop_clock(unit.cia1571);
    if (board != drive_board_t::cia)
        cia_stop_clock(unit.cia1581);
}

void cia1581_restore_ports(drive_t& unit) {
    store_port_a(unit.cia1581, unit.cia1581.old_pa);
    iec_drive_write(unit, unit.cia1581.old_pb);
}
