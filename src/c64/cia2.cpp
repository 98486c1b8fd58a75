/*
 * Connects the general CIA code to what hangs on this chip's ports, through the callbacks that
 * cia2_init hands over. Port A sets the VIC-II's bank and the serial lines, port B the parallel
 * cable if there is one. After a reset or a snapshot, these are set again from the port levels in
 * the chip's state.
 */
#include "c64/cia2.h"

#include "c64/cia_bus.h"
#include "drive/iec.h"
#include "drive/parallel_cable.h"
#include "drive/upcalls.h"
#include "machine/memory.h"

cia_state_t cia2;

namespace {

// The bank lines and the serial outputs leave port A through inverters.
constexpr uint8_t vic_bank_lines = 0x03;
constexpr uint8_t serial_inputs = 0xC0;

void select_vic_bank(uint8_t port_a) {
    // With both bits high, ~3 & 3 gives bank 0; with both low, bank 3.
    mem_set_vbank(~port_a & vic_bank_lines);
}

void store_pa(cia_state_t& cia, uint8_t value) {
    // Compares with the previous level, so old_pa must not be updated before this callback runs.
    // The serial bus hears of every store.
    if ((value ^ cia.old_pa) & vic_bank_lines)
        select_vic_bank(value);
    iec_cpu_write(u8(~value));
}

uint8_t read_pa(cia_state_t& cia) {
    // The bus value is not masked, so it may have only bits 6 and 7 set.
    return u8((cia.old_pa & ~serial_inputs) | iec_cpu_read());
}

void store_pb(cia_state_t&, uint8_t value, clk_t) {
    if (parallel_cable_connected())
        parallel_cable_cpu_write(value);
}

uint8_t read_pb(cia_state_t& cia) {
    // Without a cable, inputs read high: direction $0F and data $35 give $05 | $F0 = $F5.
    const uint8_t cable = parallel_cable_connected() ? parallel_cable_cpu_read() : 0xFF;
    const uint8_t outputs = cia.regs[cia_ddrb];
    return u8((outputs & cia.regs[cia_prb]) | (~outputs & cable));
}

void pulse_pc() {
    if (parallel_cable_connected())
        parallel_cable_cpu_pulse();
}

} // namespace

void cia2_init() {
    cia_init(cia2, "CIA2", cia_bus_cpu(CIA2_NMI_SOURCE, true),
             {.read_pa = read_pa,
              .read_pb = read_pb,
              .store_pa = store_pa,
              .store_pb = store_pb,
              .pulse_pc = pulse_pc,
              .before_store = cia_bus_before_store,
              .before_icr_read = parallel_cable_cpu_catch_up});
}

void cia2_reset() {
    cia_reset(cia2);
    select_vic_bank(cia2.old_pa);
}

bool cia2_read_snapshot_module(snapshot_t& snapshot) {
    if (!cia_read_snapshot_module(cia2, snapshot))
        return false;
    // The outputs follow only once the chip is restored, as they use its new levels. The serial
    // side is inverted, as in store_pa; the cable is not.
    select_vic_bank(cia2.old_pa);
    iec_cpu_undump(u8(~cia2.old_pa));
    parallel_cable_cpu_undump(cia2.old_pb);
    return true;
}

void cia2_set_flag() {
    cia_set_flag(cia2);
}
