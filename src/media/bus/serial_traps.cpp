#include "media/bus/serial_traps.h"

#include "machine/kernal_variables.h"
#include "machine/maincpu.h"
#include "machine/memory.h"
#include "machine/traps.h"
#include "media/bus/serial.h"
#include "services/bytes.h"

#include <utility>

namespace {

/// All traps go on at an RTS of the kernal's serial code.
constexpr uint16_t return_address = 0xedab;

/// The kernal's routines all end with CLI and CLC, and report through ST.
void finish(int status) {
    if (status != serial_ok)
        mem_store(kernal_status, u8(mem_read(kernal_status) | status));
    maincpu_regs.set_flag(flag_carry | flag_interrupt, false);
}

void serial_trap_attention() {
    finish(serial_attention(mem_read(kernal_byte_to_send)));
}

void serial_trap_send() {
    finish(serial_send_byte(mem_read(kernal_byte_to_send)));
}

void serial_trap_receive() {
    uint8_t byte = 0;
    finish(serial_receive_byte(byte));
    mem_store(kernal_received_byte, byte);
    maincpu_regs.a = maincpu_regs.set_nz(byte);
}

/// The kernal waits here for a new talker to pull CLK low, which it sees in N.
void serial_trap_ready() {
    maincpu_regs.a = maincpu_regs.set_nz(1);
    maincpu_regs.set_flag(flag_interrupt, false);
}

constexpr trap_t serial_traps[] = {
    {"SerialListen", 0xed24, return_address, {0x20, 0x97, 0xee}, serial_trap_attention},
    {"SerialSaListen", 0xed36, return_address, {0x78, 0x20, 0x8e}, serial_trap_attention},
    {"SerialSendByte", 0xed40, return_address, {0x78, 0x20, 0x97}, serial_trap_send},
    {"SerialReceiveByte", 0xee13, return_address, {0x78, 0xa9, 0x00}, serial_trap_receive},
    {"SerialReady", 0xeea9, return_address, {0xad, 0x00, 0xdd}, serial_trap_ready},
};

bool traps_installed = false;

} // namespace

void serial_install_traps() {
    if (!std::exchange(traps_installed, true))
        for (const trap_t& trap : serial_traps)
            traps_add(trap);
}

void serial_remove_traps() {
    if (std::exchange(traps_installed, false))
        for (const trap_t& trap : serial_traps)
            traps_remove(trap);
}
