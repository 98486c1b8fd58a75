// The CIA 6526: two ports, two interval timers, a time-of-day clock, a serial shift register and
// the interrupt control that joins them on one line. The computer has two, the 1571 and the 1581
// one each. An instance is bound to one CPU, and its wiring says what its pins are connected to.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/alarm.h"
#include "core/cia_timer.h"
#include "core/cia_tod.h"
#include "core/clk.h"
#include "core/clk_guard.h"
#include "core/interrupt.h"
#include "services/log.h"
#include "services/snapshot.h"

/// The registers; they repeat every 16 bytes.
enum cia_register_t : uint8_t {
    cia_pra,
    cia_prb,
    cia_ddra,
    cia_ddrb,
    cia_ta_low,
    cia_ta_high,
    cia_tb_low,
    cia_tb_high,
    cia_tod_tenths,
    cia_tod_seconds,
    cia_tod_minutes,
    cia_tod_hours,
    cia_sdr,
    cia_icr,
    cia_cra,
    cia_crb,
};

struct cia_state_t;

/// The CPU that a CIA is attached to.
struct cia_cpu_t {
    clk_t* clk = nullptr;
    int* rmw_flag = nullptr;
    alarm_context_t* alarm_context = nullptr;
    clk_guard_t* clk_guard = nullptr;
    cpu_int_status_t* int_status = nullptr;
    int int_source = 0;
    bool raises_nmi = false; ///< The interrupt pin goes to NMI rather than to IRQ.
};

/// What is connected to a CIA's pins. Any hook may be null: nothing is connected there, and a port
/// then reads its own output value.
struct cia_wiring_t {
    /// Return what the CPU reads from a port. The chip lays its timer outputs over port B's value.
    uint8_t (*read_pa)(cia_state_t& cia) = nullptr;
    uint8_t (*read_pb)(cia_state_t& cia) = nullptr;

    /// Called when a store changes a port's output value; `old_pa` or `old_pb` still holds the
    /// previous one. A reset or a snapshot calls neither.
    void (*store_pa)(cia_state_t& cia, uint8_t value) = nullptr;
    void (*store_pb)(cia_state_t& cia, uint8_t value, clk_t clk) = nullptr;

    /// The handshake pulse that follows every read and write of port B's data register.
    void (*pulse_pc)() = nullptr;

    /// Receives each byte that has left the shift register.
    void (*shift_out)(uint8_t value) = nullptr;

    /// Lets whatever may halt the CPU catch up, before the cycle of a store is worked out.
    void (*before_store)() = nullptr;

    /// Lets whatever drives FLAG catch up, before the interrupt flags are read.
    void (*before_icr_read)() = nullptr;
};

/// A timer with what the chip builds round it.
struct cia_timer_unit_t : cia_timer_t {
    /// The alarm for the next underflow is set only while something may need that underflow.
    alarm_t alarm;
    bool toggle = false; ///< The flip-flop that PB6 or PB7 shows in toggle mode.
};

/// One chip. It must stay in place once initialised, since its alarms point at it.
struct cia_state_t {
    cia_cpu_t cpu;
    cia_wiring_t wiring;

    /// As last written. The timers and the time of day keep their own; `cia_icr` holds the mask.
    std::array<uint8_t, 16> regs{};
    uint8_t old_pa = 0xFF; ///< The output values last driven; an input pin counts as high.
    uint8_t old_pb = 0xFF;

    cia_timer_unit_t ta;
    cia_timer_unit_t tb;

    cia_tod_t tod;
    alarm_t alarm_tod;

    uint8_t sdr_count = 0; ///< Bits still to be shifted out.
    uint8_t shift_reg = 0;
    bool sdr_valid = false; ///< The data register holds a byte that waits for the shift register.

    uint8_t icr = 0;        ///< The interrupt flags.
    clk_t icr_read_clk = 0; ///< Of the last read of the flags, 0 for none.

    clk_t last_read_clk = 0;
    clk_t read_offset = 0; ///< Counts the further reads made at `last_read_clk`.
    uint8_t last_read = 0; ///< What a read-modify-write instruction writes back first.

    // Behind all that the chip's accesses use, since only its set-up and its messages need these.
    std::string name; ///< Of its log and its snapshot module.
    log_t log = LOG_ERR;
};

/// Opens the chip's log and binds its alarms and its clocks to the CPU. A reset must follow.
void cia_init(cia_state_t& cia, const std::string& name, const cia_cpu_t& cpu,
              const cia_wiring_t& wiring = {});

/// Clears the registers, stops the timers and restarts the time of day from zero.
void cia_reset(cia_state_t& cia);

/// Stops the chip's clock, as for a chip that is not fitted: it keeps no alarm pending until it is
/// reset again.
void cia_stop_clock(cia_state_t& cia);

/// Reads a register in the CPU's current cycle.
uint8_t cia_read(cia_state_t& cia, uint16_t address);

/// Reads a register without clearing flags, latching the time or pulsing the handshake line.
uint8_t cia_peek(cia_state_t& cia, uint16_t address);

/// Writes a register in the cycle before the CPU's clock, which stands at the instruction's end.
void cia_store(cia_state_t& cia, uint16_t address, uint8_t value);

/// A pulse on the FLAG input.
void cia_set_flag(cia_state_t& cia);

/// A byte has been shifted in from the serial input.
void cia_set_sdr(cia_state_t& cia, uint8_t value);

/// Brings the timers up to the CPU's clock, with the flags and the interrupt that are due by then.
void cia_catch_up_timers(cia_state_t& cia);

/// Writes the module named after the chip.
bool cia_write_snapshot_module(cia_state_t& cia, snapshot_t& snapshot);

/// Resets the chip and restores it, its interrupt line included, after its CPU has been restored.
/// The owner then passes on `old_pa` and `old_pb` to whatever the ports drive.
bool cia_read_snapshot_module(cia_state_t& cia, snapshot_t& snapshot);
