// The VIA 6522: two ports with two control lines each, two timers, and an interrupt line.
//
// The timers are not stepped. Their counts are worked out from the clock, and alarms raise their
// flags. No drive uses the shift register, the input latches or pulse counting, so those bits are
// only stored. What the pins are connected to is the instance's wiring.

#pragma once

#include "core/alarm.h"
#include "drive/chips/access.h"
#include "services/log.h"

#include <array>
#include <cstdint>
#include <string>

struct drive_t;
struct snapshot_t;

/// The registers; they repeat every 16 bytes.
enum via_register_t : uint8_t {
    via_prb,
    via_pra,
    via_ddrb,
    via_ddra,
    via_t1_counter_low,
    via_t1_counter_high,
    via_t1_latch_low,
    via_t1_latch_high,
    via_t2_low,
    via_t2_high,
    via_sr,
    via_acr,
    via_pcr,
    via_ifr,
    via_ier,
    via_pra_no_handshake,
};

/// The control register has a nybble for each port. While CA2 or CB2 is under manual control, it
/// has the level of one bit.
constexpr uint8_t via_pcr_ca2_manual = 0x0C;
constexpr uint8_t via_pcr_ca2_high = 0x02;
constexpr uint8_t via_pcr_cb2_manual = 0xC0;
constexpr uint8_t via_pcr_cb2_high = 0x20;

enum class via_line_t { ca1, ca2, cb1, cb2 };

/// What is connected to a VIA's pins. A port's output has its input pins high, and while a hook
/// takes it, `port_a_out` or `port_b_out` still holds the previous one.
struct via_wiring_t {
    /// `pulse` tells whether the access sent a pulse on CA2.
    void (*store_port_a)(drive_t& unit, uint8_t out, bool pulse);
    void (*store_port_b)(drive_t& unit, uint8_t out);

    /// Port A reads its pins, so the hook returns the whole byte. Of port B only the inputs count.
    uint8_t (*read_port_a)(drive_t& unit, bool pulse);
    uint8_t (*read_port_b)(drive_t& unit);

    /// Called before the control register changes. It may be null.
    void (*store_pcr)(drive_t& unit, uint8_t pcr);

    /// Called after a reset, and after the chip has been restored from a snapshot.
    void (*reset)(drive_t& unit);
    void (*restore)(drive_t& unit);
};

/// Timer 1 counts down through 0 to $FFFF and then reloads, in one-shot mode too.
struct via_timer1_t {
    uint16_t latch = 0;
    clk_t zero_clk = 0; ///< When the count is $FFFF. It may be several periods ago.

    // PB7 is brought up to date only when it is read or the timer is changed.
    bool pb7 = false;         ///< Toggles once a period.
    bool pb7_high = false;    ///< A one-shot has run out, and holds PB7 high.
    bool at_zero = false;     ///< The last catch-up came at `zero_clk`.
    bool at_reload = false;   ///< It came in the cycle after.
    bool zero_at_acr = false; ///< `at_zero` at the last change of mode.

    [[nodiscard]] uint16_t count(clk_t clk) const;
    [[nodiscard]] bool pb7_level() const { return pb7 != at_zero || pb7_high; }
    [[nodiscard]] clk_t period() const { return latch + clk_t{2}; }

    /// Brings `zero_clk` and PB7 up to a clock, under the given auxiliary control register.
    void catch_up(clk_t clk, uint8_t acr);

    /// Carries PB7 over a change of that register, after a catch-up.
    void change_mode(uint8_t old_acr, uint8_t new_acr);
};

/// One chip. It must stay in place once initialised, since its alarms point at it.
struct via_state_t {
    drive_t* unit = nullptr;
    const via_wiring_t* wiring = nullptr;
    int int_source = 0;
    std::string name; ///< Of its log and its snapshot module.
    log_t log = LOG_ERR;

    std::array<uint8_t, 16> regs{};
    uint8_t ifr = 0;
    uint8_t ier = 0;

    via_timer1_t t1;
    clk_t t2_zero_clk = 0; ///< Timer 2 reads $FFFE at this clock, and never reloads.
    alarm_t t1_alarm;      ///< Each alarm is pending while its timer is to raise its flag.
    alarm_t t2_alarm;

    uint8_t port_a_out = 0xFF;
    uint8_t port_b_out = 0xFF;
    uint8_t port_a_in = 0; ///< As last read.
    uint8_t port_b_in = 0;
    bool ca2_out = true;
    bool cb2_out = true;

    chip_access_t access;

    /// Return what a port reads when `inputs` is applied to its input pins.
    [[nodiscard]] uint8_t port_a(uint8_t inputs = 0xFF) const {
        return chip_port(regs[via_pra], regs[via_ddra], inputs);
    }
    [[nodiscard]] uint8_t port_b(uint8_t inputs = 0xFF) const {
        return chip_port(regs[via_prb], regs[via_ddrb], inputs);
    }

    [[nodiscard]] uint16_t t2_count(clk_t clk) const { return u16(t2_zero_clk - clk - 2); }
};

/// Binds a chip to a unit's processor. Its alarms are named `alarm_prefix` and "T1" or "T2".
void via_init(via_state_t& via, drive_t& unit, const via_wiring_t& wiring, int int_source,
              const std::string& name, const std::string& alarm_prefix);

void via_reset(via_state_t& via);

/// Reads a register in the processor's current cycle.
uint8_t via_read(via_state_t& via, uint16_t address);

/// Writes a register in the cycle before the clock, which stands at the instruction's end.
void via_store(via_state_t& via, uint16_t address, uint8_t value);

/// An edge on a control line, which now has the given level.
void via_signal(via_state_t& via, via_line_t line, bool level);

/// Raises the flags of timers that have run out during the current instruction.
void via_run_due_timers(via_state_t& via);

/// Sets the interrupt line from the flags and their enables.
void via_update_irq(via_state_t& via);

/// Write and read the module named after the chip.
bool via_write_snapshot_module(via_state_t& via, snapshot_t& snapshot);
bool via_read_snapshot_module(via_state_t& via, snapshot_t& snapshot);
