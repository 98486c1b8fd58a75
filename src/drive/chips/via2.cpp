// The wiring of VIA2, the disk controller. Port A is the byte under the head, port B works the
// mechanism, CA2 enables byte ready and CB2 chooses between reading and writing. Byte ready itself
// reaches the processor through its overflow flag.

#include "drive/chips/wiring.h"
#include "drive/status.h"
#include "drive/unit.h"
#include "services/util.h"

namespace {

constexpr uint8_t pb_stepper_phase = 0x03;
constexpr uint8_t pb_motor = 0x04;
constexpr uint8_t pb_led = 0x08;
constexpr uint8_t pb_speed_zone = 0x60;
constexpr int pb_speed_zone_shift = 5;

void put_port_b(drive_t& unit, uint8_t out, uint8_t changed) {
    unit.led_status = (out & pb_led) != 0 ? 1 : 0;
    if ((changed & pb_speed_zone) != 0)
        unit.head.speed_zone = (out & pb_speed_zone) >> pb_speed_zone_shift;
    if ((changed & pb_motor) != 0)
        unit.head.motor_on = (out & pb_motor) != 0;
}

void store_port_b(drive_t& unit, uint8_t out) {
    // The stepper has power only with the spindle motor, and follows only a neighbouring phase.
    const uint8_t old_out = unit.via2.port_b_out;
    for (const int step : {1, -1}) {
        if ((out & pb_motor) != 0 &&
            ((old_out + step) & pb_stepper_phase) == (out & pb_stepper_phase))
            drive_move_head(unit, step);
    }
    put_port_b(unit, out, out ^ old_out);
}

uint8_t read_port_b(drive_t& unit) {
    return unit.via2.port_b(drive_read_sync_wps(unit));
}

void store_port_a(drive_t& unit, uint8_t out, bool /*pulse*/) {
    drive_rotate_disk(unit);
    unit.head.gcr_write_value = out;
}

uint8_t read_port_a(drive_t& unit, bool /*pulse*/) {
    const uint8_t value = unit.via2.port_a(drive_read_gcr(unit));
    if (unit.type == DRIVE_TYPE_1571)
        unit.head.byte_ready = unit.head.byte_ready_port = false;
    return value;
}

void store_pcr(drive_t& unit, uint8_t pcr) {
    // A line that is not under manual control floats high.
    uint8_t levels = pcr;
    if ((pcr & via_pcr_ca2_manual) != via_pcr_ca2_manual)
        levels |= via_pcr_ca2_high;
    if ((pcr & via_pcr_cb2_manual) != via_pcr_cb2_manual)
        levels |= via_pcr_cb2_high;
    drive_apply_via2_pcr(unit, levels);

    if (((pcr ^ unit.via2.regs[via_pcr]) & via_pcr_cb2_high) != 0) {
        drive_rotate_disk(unit);
        unit.head.finish_byte = true;
    }
}

void reset(drive_t& unit) {
    unit.led_status = 1;
    drive_update_ui_status();
}

void restore(drive_t& unit) {
    put_port_b(unit, unit.via2.port_b_out, 0xFF);
    drive_apply_via2_pcr(unit, unit.via2.regs[via_pcr]);
}

constexpr via_wiring_t wiring{
    .store_port_a = store_port_a,
    .store_port_b = store_port_b,
    .read_port_a = read_port_a,
    .read_port_b = read_port_b,
    .store_pcr = store_pcr,
    .reset = reset,
    .restore = restore,
};

} // namespace

void via2_init(drive_t& unit) {
    // "Drive2Via2" is unit 9's own alarm name, meant as it stands.
    via_init(unit.via2, unit, wiring, via2_irq_source, util_format("VIA2D%d", unit.dnr),
             unit.dnr == 0 ? "Drive0Via2" : "Drive2Via2");
}
