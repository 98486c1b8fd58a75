// The wiring of the two RIOTs of the 1001, 8050 and 8250.

#include "drive/chips/wiring.h"
#include "drive/ieee_port.h"
#include "drive/unit.h"
#include "services/util.h"

namespace {

// ---- RIOT1: port A receives the data lines, and port B sends on them except under ATN ----

void put_data(drive_t& unit) {
    ieee_port_put_data(unit,
                       ieee488_is_asserted(ieee488_atn) ? ieee488_no_data : unit.riot1.port_b_out);
}

constexpr riot_wiring_t riot1_wiring{
    .store_port_a = nullptr,
    .store_port_b = put_data,
    .read_port_a = [](const drive_t&) { return ieee488_data(); },
    .read_port_b = [](const drive_t&) { return u8(0xFF); },
    .reset = put_data,
    .int_source = std::nullopt,
};

// ---- RIOT2 ----

constexpr uint8_t pa_atn_acknowledge = 0x01;
constexpr uint8_t pa_data_not_accepted = 0x02;
constexpr uint8_t pa_ready_for_data = 0x04;
constexpr uint8_t pa_eoi_out = 0x08;
constexpr uint8_t pa_dav_out = 0x10;
constexpr uint8_t pa_eoi_in = 0x20;
constexpr uint8_t pa_dav_in = 0x40;
constexpr uint8_t pa_atn_in = 0x80;

constexpr uint8_t pb_address_switches = 0x07;
constexpr uint8_t pb_led_drive1 = 0x08;
constexpr uint8_t pb_led_drive0 = 0x10;
constexpr uint8_t pb_led_error = 0x20;
constexpr uint8_t pb_ndac_in = 0x40;
constexpr uint8_t pb_nrfd_in = 0x80;

/// Until the DOS has acknowledged a change of ATN, gates hold the computer up.
void put_listener_lines(const drive_t& unit) {
    const uint8_t out = unit.riot2.port_a_out;
    const bool held = ((out & pa_atn_acknowledge) != 0) != unit.ieee_atn;
    ieee_port_put_line(unit, ieee488_nrfd, held || (out & pa_ready_for_data) == 0);
    ieee_port_put_line(unit, ieee488_ndac,
                       (held && unit.ieee_atn) || (out & pa_data_not_accepted) != 0);
}

void put_control_lines(drive_t& unit) {
    put_listener_lines(unit);
    ieee_port_put_line(unit, ieee488_eoi, (unit.riot2.port_a_out & pa_eoi_out) == 0);
    ieee_port_put_line(unit, ieee488_dav, (unit.riot2.port_a_out & pa_dav_out) == 0);
}

/// A mechanism's status has its own LED in bit 0, and the error LED in bit 1.
int led_status(const drive_t& unit, uint8_t own_led) {
    const uint8_t out = unit.riot2.port_b_out;
    return ((out & own_led) != 0 ? 1 : 0) | ((out & pb_led_error) != 0 ? 2 : 0);
}

void put_leds(drive_t& unit) {
    unit.led_status = led_status(unit, pb_led_drive0);
    if (unit.dnr == 0 && unit.model().is_dual())
        drive[1].led_status = led_status(unit, pb_led_drive1);
}

uint8_t read_port_a(const drive_t& /*unit*/) {
    return u8(~(ieee_port_low(ieee488_eoi, pa_eoi_in) | ieee_port_low(ieee488_dav, pa_dav_in) |
                ieee_port_low(ieee488_atn, pa_atn_in)));
}

uint8_t read_port_b(const drive_t& unit) {
    const int low =
        ieee_port_low(ieee488_ndac, pb_ndac_in) | ieee_port_low(ieee488_nrfd, pb_nrfd_in);
    return u8(~(low | pb_address_switches) | unit.dnr);
}

void reset(drive_t& unit) {
    unit.ieee_atn = false;
    // A reset asserts NRFD and NDAC, and a model without this chip would never release them.
    if (!unit.model().has_riots())
        return;
    put_control_lines(unit);
    unit.led_status = led_status(unit, pb_led_drive0);
}

constexpr riot_wiring_t riot2_wiring{
    .store_port_a = put_control_lines,
    .store_port_b = put_leds,
    .read_port_a = read_port_a,
    .read_port_b = read_port_b,
    .reset = reset,
    .int_source = riot2_irq_source,
};

} // namespace

void drive_riots_init(drive_t& unit) {
    riot_init(unit.riot1, unit, riot1_wiring, util_format("RIOT1D%d", unit.dnr));
    riot_init(unit.riot2, unit, riot2_wiring, util_format("RIOT2D%d", unit.dnr));
}

void riot2_set_atn(drive_t& unit, bool asserted) {
    if (asserted != unit.ieee_atn)
        riot_signal_pa7(unit.riot2, asserted);
    unit.ieee_atn = asserted;
    put_data(unit);
    put_listener_lines(unit);
}
