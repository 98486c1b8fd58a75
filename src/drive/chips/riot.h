// The RIOT 6532 without its RAM: two ports, an interval timer with a prescaler, and an edge
// detector on PA7. The 1001, 8050 and 8250 talk to the IEEE-488 bus through two of them.
//
// The timer is not stepped. Its count is worked out from the clock, and an alarm raises its flag.

#pragma once

#include "core/alarm.h"
#include "drive/chips/access.h"
#include "services/log.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

struct drive_t;
struct snapshot_t;

enum riot_register_t : uint8_t { riot_ora, riot_ddra, riot_orb, riot_ddrb };

constexpr std::array<uint32_t, 4> riot_dividers = {1, 8, 64, 1024};

/// What is connected to a RIOT's pins.
struct riot_wiring_t {
    /// Called after `port_a_out` or `port_b_out` has been written or restored. They may be null.
    void (*store_port_a)(drive_t& unit);
    void (*store_port_b)(drive_t& unit);

    /// Return the levels on a port's input pins.
    uint8_t (*read_port_a)(const drive_t& unit);
    uint8_t (*read_port_b)(const drive_t& unit);

    /// Called after a reset.
    void (*reset)(drive_t& unit);

    /// The processor's interrupt source that the chip drives, if its pin is connected.
    std::optional<int> int_source;
};

/// The timer counts down at the prescaler's pace, and past 0 once a cycle.
struct riot_timer_t {
    clk_t start_clk = 0;
    uint8_t count = 0xFF; ///< At `start_clk`.
    uint32_t divider = 1;
    bool irq_enable = false;

    [[nodiscard]] uint8_t value(clk_t clk) const { return u8(count - (clk - start_clk) / divider); }
    [[nodiscard]] clk_t zero_clk() const { return start_clk + count * divider; }

    /// Drops the prescaler if the count has passed 0 by this clock.
    void catch_up(clk_t clk);
};

/// One chip. It must stay in place once initialised, since its alarm points at it.
struct riot_state_t {
    drive_t* unit = nullptr;
    const riot_wiring_t* wiring = nullptr;
    std::string name; ///< Of its log and its snapshot module.
    log_t log = LOG_ERR;

    std::array<uint8_t, 4> regs{};
    uint8_t port_a_out = 0xFF; ///< The outputs last put out; an input pin counts as high.
    uint8_t port_b_out = 0xFF;

    riot_timer_t timer;
    alarm_t timer_alarm;

    uint8_t edge_ctrl = 0;
    uint8_t irq_flags = 0;
    bool irq_line = false;

    chip_access_t access;
};

/// Binds a chip to a unit's processor.
void riot_init(riot_state_t& riot, drive_t& unit, const riot_wiring_t& wiring,
               const std::string& name);

/// Resets the timer and the interrupts. The port registers keep their values.
void riot_reset(riot_state_t& riot);

uint8_t riot_read(riot_state_t& riot, uint16_t address);
void riot_store(riot_state_t& riot, uint16_t address, uint8_t value);

/// PA7 has changed to this level. Its flag follows, and is lost again if the level changes back.
void riot_signal_pa7(riot_state_t& riot, bool level);

/// Write and read the module named after the chip. A reset must precede the reading.
bool riot_write_snapshot_module(riot_state_t& riot, snapshot_t& snapshot);
bool riot_read_snapshot_module(riot_state_t& riot, snapshot_t& snapshot);

// For the snapshot module.

/// Put a port's registers out on its pins.
void riot_put_port_a(riot_state_t& riot);
void riot_put_port_b(riot_state_t& riot);

void riot_set_irq_line(riot_state_t& riot, bool asserted);

/// Sets the alarm for the timer's next 0 if its interrupt is enabled, and unsets it otherwise.
void riot_arm_timer(riot_state_t& riot);
