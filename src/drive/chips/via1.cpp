// The wiring of VIA1, which differs from model to model.

#include "drive/chips/wiring.h"
#include "drive/iec.h"
#include "drive/ieee_port.h"
#include "drive/parallel_cable.h"
#include "drive/unit.h"
#include "services/util.h"

namespace {

// ---- The 2031: the data lines on port A, and the control lines on port B ----

constexpr uint8_t pb_atn_acknowledge = 0x01;
constexpr uint8_t pb_nrfd = 0x02;
constexpr uint8_t pb_ndac = 0x04;
constexpr uint8_t pb_eoi = 0x08;
constexpr uint8_t pb_talk = 0x10;
constexpr uint8_t pb_dav = 0x40;
constexpr uint8_t pb_atn = 0x80;

/// The switches for the unit's address pull these pins low while CA2 is.
constexpr std::array<uint8_t, 2> pb_address_switches = {0x03, 0x02};

void put_2031_data(const drive_t& unit, uint8_t port_a) {
    ieee_port_put_data(unit, unit.ieee_talker ? port_a : ieee488_no_data);
}

/// Until the DOS has acknowledged a change of ATN, a gate holds both lines.
void put_2031_listener_lines(const drive_t& unit, uint8_t port_b) {
    // The lines are held while the acknowledge bit and ATN differ. With ATN asserted and the bit
    // 0, both are held; storing a 1 lets go, and once ATN is released that same 1 holds them again
    // until it is cleared.
    const bool held = ((port_b & pb_atn_acknowledge) != 0) != ieee488_is_asserted(ieee488_atn);
    const bool listener = !unit.ieee_talker;
    ieee_port_put_line(unit, ieee488_nrfd, held || (listener && (port_b & pb_nrfd) == 0));
    ieee_port_put_line(unit, ieee488_ndac, held || (listener && (port_b & pb_ndac) == 0));
}

void put_2031_port_b(drive_t& unit, uint8_t out) {
    // The talker flag comes first, since the data, EOI, DAV and listener lines below are all
    // worked out from it.
    unit.ieee_talker = (out & pb_talk) != 0;
    put_2031_data(unit, unit.via1.port_a_out);
    ieee_port_put_line(unit, ieee488_eoi, unit.ieee_talker && (out & pb_eoi) == 0);
    ieee_port_put_line(unit, ieee488_dav, unit.ieee_talker && (out & pb_dav) == 0);
    put_2031_listener_lines(unit, out);
}

uint8_t read_2031_port_b(const drive_t& unit) {
    const int low =
        unit.ieee_talker
            ? ieee_port_low(ieee488_nrfd, pb_nrfd) | ieee_port_low(ieee488_ndac, pb_ndac)
            : ieee_port_low(ieee488_eoi, pb_eoi) | ieee_port_low(ieee488_dav, pb_dav);
    // ATN is sensed in both directions. `low` collects the bits of the lines that are low and is
    // inverted into pin levels, so $82 in it gives inputs of $7D.
    const uint8_t value = unit.via1.port_b(u8(~(low | ieee_port_low(ieee488_atn, pb_atn))));
    // The switches act on the merged value, so they pull down output pins too. Index 0 clears bits
    // 0 and 1, and index 1 clears bit 1 alone.
    return unit.via1.ca2_out ? value : u8(value & ~pb_address_switches[unit.dnr]);
}

// ---- The 1571: port A works the mechanism ----

constexpr uint8_t pa_off_track_one = 0x01;
constexpr uint8_t pa_side = 0x04;
constexpr uint8_t pa_two_mhz = 0x20;
constexpr uint8_t pa_no_byte_ready = 0x80;

/// Where the head breaks the light barrier at its outer stop.
constexpr int track_one = 2;

void put_1571_port_a(drive_t& unit, uint8_t out, uint8_t changed) {
    if ((changed & pa_two_mhz) != 0)
        drive_set_1571_sync_factor(unit, (out & pa_two_mhz) != 0);
    if ((changed & pa_side) != 0)
        drive_set_1571_side(unit, (out & pa_side) != 0 ? 1 : 0);
}

uint8_t read_1571_port_a(drive_t& unit) {
    // The disk is brought up to date before byte_ready_port is tested. Both pins are active low:
    // with a byte ready and the head at half-track 2 the inputs are $00, and with neither they are
    // $81.
    drive_rotate_disk(unit);
    return unit.via1.port_a((unit.head.byte_ready_port ? 0 : pa_no_byte_ready) |
                            (unit.head.current_half_track == track_one ? 0 : pa_off_track_one));
}

// ---- All models ----

/// The jumper that makes a drive on the serial bus unit 9.
constexpr uint8_t pb_address_jumper = 0x20;

void put_port_a(drive_t& unit, uint8_t out, uint8_t changed, bool pulse) {
    if (unit.type == DRIVE_TYPE_1571)
        put_1571_port_a(unit, out, changed);
    else if (unit.type == DRIVE_TYPE_2031)
        put_2031_data(unit, out);
    else if (unit.parallel_cable_enabled != 0)
        parallel_cable_drive_write(unit, out, pulse);
}

void put_port_b(drive_t& unit, uint8_t out) {
    if (unit.type == DRIVE_TYPE_2031)
        put_2031_port_b(unit, out);
    else
        iec_drive_write(unit, out);
}

void store_port_a(drive_t& unit, uint8_t out, bool pulse) {
    // The XOR leaves the bits that differ, so $20 followed by $24 gives $04 and sets the side
    // alone. Unlike port B, an equal byte is passed on as well, since the access may carry a pulse
    // for the parallel cable.
    put_port_a(unit, out, out ^ unit.via1.port_a_out, pulse);
}

void store_port_b(drive_t& unit, uint8_t out) {
    if (out != unit.via1.port_b_out)
        put_port_b(unit, out);
}

uint8_t read_port_a(drive_t& unit, bool pulse) {
    if (unit.type == DRIVE_TYPE_1571)
        return read_1571_port_a(unit);
    if (unit.type == DRIVE_TYPE_2031)
        return unit.via1.port_a(unit.ieee_talker ? ieee488_no_data : ieee488_data());
    return unit.parallel_cable_enabled != 0 ? parallel_cable_drive_read(pulse) : unit.via1.port_a();
}

uint8_t read_port_b(drive_t& unit) {
    if (unit.type == DRIVE_TYPE_2031)
        return read_2031_port_b(unit);
    return iec_drive_read(unit.via1.regs[via_prb]) | (unit.dnr == 1 ? pb_address_jumper : 0);
}

void reset(drive_t& unit) {
    ieee_port_release(unit);
    unit.ieee_talker = true;
    if (unit.model().bus == bus_ieee488)
        iec_drive_release(unit);
}

// A changed mask of $FF makes a 1571 set both side and clock speed. Port B must come last: on a
// 2031 it settles the talker flag and puts the data out again, which port A may have done under a
// stale flag.
void restore(drive_t& unit) {
    put_port_a(unit, unit.via1.port_a_out, 0xFF, false);
    put_port_b(unit, unit.via1.port_b_out);
}

constexpr via_wiring_t wiring{
    .store_port_a = store_port_a,
    .store_port_b = store_port_b,
    .read_port_a = read_port_a,
    .read_port_b = read_port_b,
    .store_pcr = nullptr,
    .reset = reset,
    .restore = restore,
};

} // namespace

void via1_init(drive_t& unit) {
    via_init(unit.via1, unit, wiring, via1_irq_source, util_format("VIA1D%d", unit.dnr),
             util_format("Drive%dVia1", unit.dnr));
}

void via1_set_atn(drive_t& unit, bool asserted) {
    via_signal(unit.via1, via_line_t::ca1, asserted);
    // The gate depends on ATN, so its lines are worked out again without a store to port B. That
    // reads the bus and not `asserted`, so the bus must already show the new level.
    put_2031_listener_lines(unit, unit.via1.port_b_out);
}
