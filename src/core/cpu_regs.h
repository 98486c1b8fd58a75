// The registers of a 6502 or 6510. The processor works on this record directly, but for the PC,
// whose copy it writes back before every call out, so traps, chips and the monitor always see the
// current values, and what they change holds.

#pragma once

#include <cstdint>

/// The bits of the status byte.
constexpr uint8_t flag_carry = 0x01;
constexpr uint8_t flag_zero = 0x02;
constexpr uint8_t flag_interrupt = 0x04;
constexpr uint8_t flag_decimal = 0x08;
constexpr uint8_t flag_break = 0x10;
constexpr uint8_t flag_unused = 0x20;
constexpr uint8_t flag_overflow = 0x40;
constexpr uint8_t flag_negative = 0x80;

/// What a CPU notes beside the last instruction's opcode, because it shifts the next interrupt.
constexpr uint32_t OPINFO_DELAYS_INTERRUPT = 0x100; ///< A branch was taken within its page.
constexpr uint32_t OPINFO_DISABLES_IRQ = 0x200;     ///< SEI or PLP has just set I.
constexpr uint32_t OPINFO_ENABLES_IRQ = 0x400;      ///< CLI or PLP has just cleared I.

/// N and Z are kept as the results that they stem from, so that most instructions set them with a
/// plain store.
struct cpu_regs_t {
    uint16_t pc = 0;
    uint8_t a = 0;
    uint8_t x = 0;
    uint8_t y = 0;
    uint8_t sp = 0;
    uint8_t p = 0; ///< Every flag but N and Z.
    uint8_t n = 0; ///< N is bit 7 of this byte.
    uint8_t z = 0; ///< Z is set while this byte is 0.

    [[nodiscard]] constexpr bool negative() const { return (n & flag_negative) != 0; }
    [[nodiscard]] constexpr bool zero() const { return z == 0; }

    /// Tests one of the flags that `p` holds.
    [[nodiscard]] constexpr bool flag(uint8_t mask) const { return (p & mask) != 0; }

    /// Sets or clears flags that `p` holds.
    constexpr void set_flag(uint8_t mask, bool on) {
        p = static_cast<uint8_t>((p & ~mask) | (on ? mask : 0));
    }

    /// Sets N and Z from a result, and returns it.
    constexpr uint8_t set_nz(uint8_t result) { return n = z = result; }

    /// Returns the status byte as it is pushed.
    [[nodiscard]] constexpr uint8_t status() const {
        return static_cast<uint8_t>((n & flag_negative) | p | flag_unused |
                                    (zero() ? flag_zero : 0));
    }

    /// Loads all flags from a status byte.
    constexpr void set_status(uint8_t status) {
        p = static_cast<uint8_t>(status & ~(flag_negative | flag_zero));
        n = status;
        z = (status & flag_zero) != 0 ? 0 : 1;
    }
};

struct snapshot_module_t;

/// Writes or reads A, X, Y, SP, the PC and the status byte, as every CPU's module holds them.
void cpu_regs_snapshot(snapshot_module_t& m, cpu_regs_t& regs);
