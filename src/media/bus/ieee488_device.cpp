/*
 * Speaks the bus handshake for the virtual devices, as a state machine that moves on line edges.
 * Each edge is looked up in a table by state, line and level, and the handler found there drives
 * the lines and picks the next state. Bytes pass to and from the `parallel_` functions, whose
 * status decides whether the device stays addressed. ATN going low overrides every state and makes
 * the device listen for commands.
 */
#include "media/bus/ieee488_device.h"

#include <algorithm>
#include <array>

#include "media/bus/serial.h"
#include "services/bytes.h"

namespace {

enum state_t {
    WaitATN, ///< Not addressed.
    In1,     ///< Listening: waiting for a byte.
    In2,     ///< Listening: waiting for the talker to take its byte back.
    OldPet,  ///< Talking: waiting for a listener to show.
    Out1,    ///< Talking: waiting until the listeners are ready.
    Out1a,   ///< Talking: the byte is on offer.
    Out2,    ///< Talking: the listeners are taking it.
};

// The high byte of a status tells how the device was addressed.
constexpr int addressed_mask = 0xF000;
constexpr int addressed_by_listen = 0x2000;
constexpr int addressed_by_talk = 0x4000;

struct {
    state_t state = WaitATN;
    int status = 0;
} device;

// The device sees its own edges too, so every handler changes the state last.

void pull(ieee488_line_t line, bool asserted = true) {
    ieee488_set_line(IEEE488_PARTICIPANT_VIRTUAL_DEVICE, line, asserted);
}

void release(ieee488_line_t line) {
    pull(line, false);
}

void withdraw_byte() {
    release(ieee488_dav);
    release(ieee488_eoi);
    ieee488_set_bus(IEEE488_PARTICIPANT_VIRTUAL_DEVICE, ieee488_no_data);
}

void release_all() {
    withdraw_byte();
    release(ieee488_nrfd);
    release(ieee488_ndac);
    device.status = 0;
}

void leave_bus() {
    release_all();
    device.state = WaitATN;
}

// NDAC shows that a device is present. A byte still on offer is withdrawn, as the commands need
// DAV and the data lines.
void answer_attention() {
    pull(ieee488_ndac);
    withdraw_byte();
    release(ieee488_nrfd);
    device.state = In1;
}

void accept_byte() {
    pull(ieee488_nrfd);
    // Must precede the release of NDAC, after which the talker may take the byte back. Levels of
    // 0xD7 carry the byte 0x28.
    const uint8_t byte = ~ieee488_data();
    release(ieee488_ndac);
    device.status =
        ieee488_is_asserted(ieee488_atn) ? parallel_attention(byte) : parallel_send_byte(byte);
    device.state = In2;
}

void await_next_byte() {
    pull(ieee488_ndac);
    release(ieee488_nrfd);
    device.state = In1;
}

void offer_byte() {
    uint8_t byte = 0;
    // Each byte is asked for with `true` when it goes on offer and with `false` in `finish_byte`
    // once it is taken. If ATN interrupts, the second call does not happen.
    device.status = parallel_receive_byte(byte, true);
    if (device.status & serial_not_present)
        return leave_bus();
    // EOI and the data are set before DAV, which declares them valid.
    pull(ieee488_eoi, device.status & serial_eof);
    ieee488_set_bus(IEEE488_PARTICIPANT_VIRTUAL_DEVICE, ~byte);
    pull(ieee488_dav);
    device.state = Out1a;
}

void meet_listener() {
    // While NRFD is low the listeners are not ready, and its release brings the offer later, from
    // `Out1`.
    if (ieee488_is_asserted(ieee488_nrfd))
        device.state = Out1;
    else
        offer_byte();
}

void await_acceptance() {
    device.state = Out2;
}

void finish_byte() {
    withdraw_byte();
    uint8_t byte = 0;
    device.status = parallel_receive_byte(byte, false);
    // Stricter than `offer_byte`, which leaves only for `serial_not_present`: any low byte but
    // `serial_ok` ends the talk here.
    if (lo(device.status) != serial_ok)
        leave_bus();
    else
        device.state = Out1;
}

void end_of_commands() {
    // With a low byte of `serial_ok`, 0x2000 stays in `In1` to take data and 0x4000 starts to
    // talk. Any other low byte counts as not addressed.
    const int addressed = lo(device.status) == serial_ok ? device.status & addressed_mask : 0;
    if (addressed == addressed_by_listen)
        return;
    if (addressed != addressed_by_talk)
        return leave_bus();
    release_all();
    device.state = OldPet;
    // Our own NDAC has just been released, so a low line belongs to a listener. It may have been
    // low all along, and then no edge would come to report it.
    if (ieee488_is_asserted(ieee488_ndac))
        meet_listener();
}

struct transition_t {
    state_t state;
    ieee488_line_t line;
    bool asserted;
    void (*handler)();
};

constexpr bool low = true;
constexpr bool high = false;

// A combination that is not listed is ignored, which is how the device passes over most of its own
// edges. In `Out1a`, NDAC going high before NRFD has gone low does not count as acceptance, so the
// device leaves.
constexpr auto transitions = std::to_array<transition_t>({
    {In1, ieee488_atn, high, end_of_commands},
    {In1, ieee488_dav, low, accept_byte},
    {In2, ieee488_atn, high, leave_bus},
    {In2, ieee488_dav, high, await_next_byte},
    {OldPet, ieee488_ndac, low, meet_listener},
    {OldPet, ieee488_nrfd, low, offer_byte},
    {Out1, ieee488_nrfd, high, offer_byte},
    {Out1a, ieee488_ndac, high, leave_bus},
    {Out1a, ieee488_nrfd, low, await_acceptance},
    {Out2, ieee488_ndac, high, finish_byte},
});

} // namespace

void ieee488_device_edge(ieee488_line_t line, bool asserted) {
    if (line == ieee488_atn && asserted)
        return answer_attention();
    const auto* transition = std::ranges::find_if(transitions, [&](const transition_t& t) {
        return t.state == device.state && t.line == line && t.asserted == asserted;
    });
    if (transition != transitions.end())
        transition->handler();
}
