/*
 * Emulates the 6525 by turning register stores into levels and data on the IEEE-488 bus, and bus
 * levels back into register reads. A store to port A or B or its direction register is reduced to
 * pin levels in old_pa and old_pb, and the bus functions work from those. PA1 selects which lines
 * the computer drives and which it reads. Five inputs feed latches that share the PC and DDRC
 * slots, while AIR holds what is active. The drives are run up to the present clock before a port
 * A or B read and before ATN is set.
 */
#include "media/bus/tpi.h"

#include <array>
#include <bit>
#include <utility>

#include "machine/maincpu.h"
#include "machine/memory.h"
#include "media/bus/ieee488.h"
#include "media/upcalls.h"
#include "services/bytes.h"
#include "services/snapshot.h"

namespace {

// In interrupt mode PC holds the latches and DDRC their mask. AIR is the active interrupt.
enum { PA, PB, PC, DDRA, DDRB, DDRC, CR, AIR, register_count };

constexpr uint8_t pa_atn_in = 0x01;
constexpr uint8_t pa_talk = 0x02;
constexpr uint8_t pa_atn = 0x08;
constexpr uint8_t pa_dav = 0x10;
constexpr uint8_t pa_eoi = 0x20;
constexpr uint8_t pa_ndac = 0x40;
constexpr uint8_t pa_nrfd = 0x80;

constexpr uint8_t pc_rom_on = 0x08;
constexpr uint8_t pc_latches = 0x1F;
constexpr uint8_t pc_interrupt = 0x20;
constexpr uint8_t pc_ca_and_cb = 0xC0;

constexpr uint8_t cr_interrupt_mode = 0x01;
constexpr uint8_t cr_priority = 0x02;
constexpr uint8_t cr_input_3_rising = 0x04;
constexpr uint8_t cr_input_4_rising = 0x08;
constexpr int cr_ca_mode_shift = 4;
constexpr int cr_cb_mode_shift = 6;

constexpr int input_count = 5;

/// What CA does on a read of port A and input 3, and CB on a write of port B and input 4.
enum class handshake_t { low_until_input, pulse, low, high };

constexpr snapshot_version_t module_version{1, 0};
constexpr uint8_t module_ca = 0x80;
constexpr uint8_t module_cb = 0x40;

struct tpi_t {
    std::array<uint8_t, register_count> regs{};
    uint8_t old_pa = 0xFF; ///< The levels on the pins of port A.
    uint8_t old_pb = 0xFF;
    uint8_t irq_previous = 0xFF; ///< The levels of the interrupt inputs.
    uint8_t irq_stack = 0;       ///< The interrupts that are not yet acknowledged.
    bool ca_state = false;
    bool cb_state = false;
    uint8_t last_read = 0;
} tpi;

// A pin set to input counts as high: PA 0x00 with DDRA 0x0F gives 0xF0. DDRA doubles as the
// distance from a port to its direction register, so the order of the register enum matters.
uint8_t output(int port) {
    return tpi.regs[port] | ~tpi.regs[port + DDRA];
}

// Output bits come back from the register, even if the line on the bus differs. With PA 0x08, DDRA
// 0x0F and pins 0x50 the result is 0x58.
uint8_t read_port(int port, uint8_t pins) {
    const uint8_t outputs = tpi.regs[port + DDRA];
    return u8((tpi.regs[port] & outputs) | (pins & ~outputs));
}

bool control(uint8_t bit) {
    return tpi.regs[CR] & bit;
}

// The bus

bool is_talking() {
    return tpi.old_pa & pa_talk;
}

void put_data() {
    ieee488_set_bus(IEEE488_PARTICIPANT_COMPUTER, is_talking() ? tpi.old_pb : ieee488_no_data);
}

// PA1 turns the transceivers: a talker drives DAV and EOI, a listener NRFD and NDAC.
void put_handshake_lines() {
    // A low pin asserts its line. A line that is not enabled in this direction is released,
    // whatever its pin says.
    const auto put = [](ieee488_line_t line, uint8_t pin, bool enabled) {
        ieee488_set_line(IEEE488_PARTICIPANT_COMPUTER, line, enabled && !(tpi.old_pa & pin));
    };
    put_data();
    // A listener that turns talker lets go of NDAC before NRFD, whose release would ask for a byte.
    if (is_talking())
        put(ieee488_ndac, pa_ndac, false);
    put(ieee488_nrfd, pa_nrfd, !is_talking());
    put(ieee488_ndac, pa_ndac, !is_talking());
    put(ieee488_dav, pa_dav, is_talking());
    put(ieee488_eoi, pa_eoi, is_talking());
}

// Both PA0 and PA3 must be low, so a pin still set to input keeps ATN released.
bool pulls_atn() {
    return (tpi.old_pa & (pa_atn_in | pa_atn)) == 0;
}

// Looks up just the lines that the other side drives in the present direction; the remaining pins
// read 1. A listener that finds only DAV asserted gets 0xEF.
uint8_t control_line_pins() {
    const auto pin = [](ieee488_line_t line, uint8_t bit) {
        return ieee488_is_asserted(line) ? bit : 0;
    };
    int low = is_talking() ? pin(ieee488_nrfd, pa_nrfd) | pin(ieee488_ndac, pa_ndac)
                           : pin(ieee488_dav, pa_dav) | pin(ieee488_eoi, pa_eoi);
    if (tpi.old_pa & pa_atn_in)
        low |= pin(ieee488_atn, pa_atn);
    return u8(~low);
}

// CA and CB

handshake_t handshake(int mode_shift) {
    // With CR 0x90, CA is in pulse mode and CB is held low.
    return static_cast<handshake_t>(tpi.regs[CR] >> mode_shift & 3);
}

// The comparison relies on the order of handshake_t. In low_until_input the line stays low until
// tpi_set_int sees the matching edge; a pulse takes no time here, so the line ends up high.
void handshake_on_access(bool& line, int mode_shift) {
    if (handshake(mode_shift) <= handshake_t::pulse)
        line = handshake(mode_shift) == handshake_t::pulse;
}

// Choosing low_until_input keeps the present level, which then depends on accesses and input
// edges.
void handshake_on_mode(bool& line, int mode_shift) {
    if (handshake(mode_shift) != handshake_t::low_until_input)
        line = handshake(mode_shift) != handshake_t::low;
}

// Interrupts

void set_latch_bit(uint8_t bit) {
    // A masked interrupt is latched too, so that store_port_c can raise it once DDRC enables it.
    tpi.regs[PC] |= bit;
    if (!(tpi.regs[DDRC] & bit))
        return;
    // With priority, a bit must outrank every other latch: 0x08 takes over from 0x02, but not
    // while 0x10 is latched. Without priority, AIR keeps its value until it is read.
    const bool takes_over = control(cr_priority) ? (tpi.regs[PC] & ~bit) < bit : tpi.regs[AIR] == 0;
    if (takes_over)
        tpi.regs[AIR] = bit;
    tpi.irq_stack |= bit;
}

// Reading AIR acknowledges the active interrupt, so it changes state. With priority AIR is left
// empty until a store to AIR or a new latch fills it; without, the bits still waiting move into it
// together.
uint8_t push_irq_state() {
    const uint8_t active = tpi.regs[AIR];
    tpi.regs[PC] &= u8(~active);
    tpi.irq_stack &= u8(~active);
    tpi.regs[AIR] = control(cr_priority) ? 0 : std::exchange(tpi.irq_stack, 0);
    return active;
}

// The highest waiting bit becomes active, such as 0x08 out of 0x0A. It stays on the stack until
// AIR is read.
void pop_irq_state() {
    if (control(cr_priority) && tpi.irq_stack != 0)
        tpi.regs[AIR] = std::bit_floor(tpi.irq_stack);
}

// Registers

void update_port_a() {
    // Levels are compared, not registers: changing the direction of a pin whose output bit is 1
    // does not touch the bus.
    if (output(PA) == tpi.old_pa)
        return;
    tpi.old_pa = output(PA);
    put_handshake_lines();
    drive_cpu_execute(maincpu_clk); // ATN interrupts the drives, so they must be up to date first.
    ieee488_set_line(IEEE488_PARTICIPANT_COMPUTER, ieee488_atn, pulls_atn());
}

void update_port_b() {
    tpi.old_pb = output(PB);
    put_data();
    handshake_on_access(tpi.cb_state, cr_cb_mode_shift);
}

void store_port_c(int reg, uint8_t value) {
    if (!control(cr_interrupt_mode)) {
        tpi.regs[reg] = value;
        mem_set_exrom(!(output(PC) & pc_rom_on));
    } else if (reg == PC) {
        // A 0 clears a latch and a 1 leaves it: writing 0xFB over 0x05 leaves 0x01.
        tpi.regs[PC] &= value;
    } else {
        tpi.regs[DDRC] = value;
        // Latches that were set while masked are raised now. Going from input 4 down lets the
        // highest one take an empty AIR when there is no priority.
        for (uint8_t bit = 1 << (input_count - 1); bit != 0; bit >>= 1) {
            if (tpi.regs[PC] & value & bit)
                set_latch_bit(bit);
        }
    }
}

void store_register(int reg, uint8_t value) {
    if (reg == AIR)
        return pop_irq_state();
    if (reg == PC || reg == DDRC)
        return store_port_c(reg, value);
    tpi.regs[reg] = value;
    if (reg == PA || reg == DDRA) {
        update_port_a();
    } else if (reg == PB || reg == DDRB) {
        update_port_b();
    } else {
        handshake_on_mode(tpi.ca_state, cr_ca_mode_shift);
        handshake_on_mode(tpi.cb_state, cr_cb_mode_shift);
    }
}

uint8_t read_register(int reg) {
    switch (reg) {
    case PA:
        drive_cpu_execute(maincpu_clk);
        handshake_on_access(tpi.ca_state, cr_ca_mode_shift);
        return read_port(PA, control_line_pins());
    case PB:
        drive_cpu_execute(maincpu_clk);
        return read_port(PB, is_talking() ? ieee488_no_data : ieee488_data());
    case PC:
        if (!control(cr_interrupt_mode))
            return output(PC);
        // With latch 0x02 set and active this reads 0xE2.
        return (tpi.regs[PC] & pc_latches) | pc_ca_and_cb | (tpi.regs[AIR] ? pc_interrupt : 0);
    case AIR: return push_irq_state();
    default: return tpi.regs[reg];
    }
}

// Serves writing and reading alike, so the order of these calls is the module's format. On a
// write, the flags get back the values they were packed from.
void transfer(snapshot_module_t& m, tpi_t& chip) {
    int outputs = (chip.ca_state ? module_ca : 0) | (chip.cb_state ? module_cb : 0);
    snapshot_module_byte_array(m, chip.regs);
    snapshot_module_byte(m, chip.irq_stack);
    snapshot_module_byte(m, outputs);
    chip.ca_state = outputs & module_ca;
    chip.cb_state = outputs & module_cb;
}

} // namespace

void tpi_reset() {
    // The pin levels return to 0xFF even if DDRA still has outputs, in step with the lines
    // released below. The next store to PA or DDRA is compared with that.
    tpi = {.regs = tpi.regs, .last_read = tpi.last_read};
    for (const int reg : {PA, PC, DDRC, AIR})
        tpi.regs[reg] = 0;
    drive_cpu_execute(maincpu_clk);
    for (const auto line : {ieee488_atn, ieee488_ndac, ieee488_nrfd, ieee488_dav, ieee488_eoi})
        ieee488_set_line(IEEE488_PARTICIPANT_COMPUTER, line, false);
    put_data();
}

uint8_t tpi_read(uint8_t address) {
    return tpi.last_read = read_register(address % register_count);
}

void tpi_store(uint8_t address, uint8_t value) {
    // A read-modify-write instruction first writes back what it read, one cycle earlier.
    if (maincpu_rmw_flag == 1) {
        maincpu_rmw_flag = 0;
        // The drives are run up to maincpu_clk during a store, so the first write must see its own
        // cycle.
        --maincpu_clk;
        store_register(address % register_count, tpi.last_read);
        ++maincpu_clk;
    }
    store_register(address % register_count, value);
}

void tpi_set_int(int input, bool asserted) {
    const bool high = !asserted;
    if (input >= input_count || (tpi.irq_previous >> input & 1) == high)
        return;
    tpi_restore_int(input, high);
    // Inputs 0 to 2 latch on the falling edge; CR can select the rising one for 3 and 4.
    const bool latches_rising =
        (input == 3 && control(cr_input_3_rising)) || (input == 4 && control(cr_input_4_rising));
    if (high != latches_rising)
        return;
    set_latch_bit(u8(1 << input));
    if (input == 3 && handshake(cr_ca_mode_shift) == handshake_t::low_until_input)
        tpi.ca_state = true;
    if (input == 4 && handshake(cr_cb_mode_shift) == handshake_t::low_until_input)
        tpi.cb_state = true;
}

void tpi_restore_int(int input, bool high) {
    tpi.irq_previous = u8((tpi.irq_previous & ~(1 << input)) | high << input);
}

bool tpi_write_snapshot_module(snapshot_t& snapshot) {
    snapshot_module_t m = snapshot_module_create(snapshot, "TPI", module_version);
    transfer(m, tpi);
    return snapshot_module_close(m);
}

bool tpi_read_snapshot_module(snapshot_t& snapshot) {
    std::optional<snapshot_module_t> m = snapshot_module_open(snapshot, "TPI");
    if (!m || !snapshot_version_fits(m->version, module_version, snapshot_rule_t::same_major))
        return false;
    // Reading into a copy leaves the chip untouched if the module turns out to be incomplete.
    tpi_t restored = tpi;
    transfer(*m, restored);
    if (!snapshot_module_close(*m))
        return false;
    tpi = restored;
    // The module does not hold the pin levels. They must be worked out before the lines are set
    // from them.
    tpi.old_pa = output(PA);
    tpi.old_pb = output(PB);
    put_handshake_lines();
    ieee488_set_line_nodispatch(IEEE488_PARTICIPANT_COMPUTER, ieee488_atn, pulls_atn());
    return true;
}
