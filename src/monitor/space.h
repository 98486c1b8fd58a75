// The monitor's view of the three processors. Each is a memory space with its addresses, banks and
// registers. Wherever a space is asked for, `MEMSPACE_DEFAULT` stands for the one chosen with
// `device`.

#pragma once

#include "core/monitor_interface.h"
#include "services/bytes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// ---- Spaces ----

inline constexpr std::array mon_spaces = {MEMSPACE_COMPUTER, MEMSPACE_DISK8, MEMSPACE_DISK9};

void mon_attach_space(memspace_t space, monitor_interface_t& interface);

/// Replaces `MEMSPACE_DEFAULT` by the space that it stands for.
memspace_t mon_resolve_space(memspace_t space);

/// One `T` for each processor.
template <typename T>
class mon_per_space_t {
public:
    T& operator[](memspace_t space) { return items_[mon_resolve_space(space) - mon_spaces[0]]; }

private:
    std::array<T, mon_spaces.size()> items_{};
};

void mon_set_default_space(memspace_t space);

/// Returns what stands before the colon of an address: "C", "8" or "9".
const char* mon_space_name(memspace_t space);

/// The space of the processor that has called the monitor. The stepping commands act on it.
memspace_t mon_caller_space();
void mon_set_caller_space(memspace_t space);

// ---- Addresses ----

struct mon_address_t {
    memspace_t space = MEMSPACE_DEFAULT;
    uint16_t location = 0;

    /// Locations wrap from $FFFF to $0000.
    mon_address_t operator+(int offset) const { return {space, u16(location + offset)}; }
};

/// A range as it was typed. Either end may have been left out.
struct mon_bounds_t {
    std::optional<mon_address_t> start;
    std::optional<mon_address_t> end;
};

struct mon_range_t {
    mon_address_t start; ///< Its space is never `MEMSPACE_DEFAULT`.
    int length = 0;

    [[nodiscard]] uint16_t last() const { return (start + (length - 1)).location; }
    [[nodiscard]] bool contains(uint16_t location) const {
        return u16(location - start.location) < length;
    }
};

/// Completes a range: it starts at the dot unless told otherwise, includes its end, and without an
/// end has the default length. Ends in two spaces are reported and give nothing.
std::optional<mon_range_t> mon_resolve_range(const mon_bounds_t& bounds, int default_length = 0);

/// The dot of a space is where its listings go on when no address is given.
mon_address_t mon_dot(memspace_t space);
void mon_set_dot(mon_address_t address);

// ---- Memory ----

/// Reads and writes in the space's current bank, with the side effects that this has on the chips.
uint8_t mon_read_byte(mon_address_t address);
void mon_write_byte(mon_address_t address, uint8_t value);
std::vector<uint8_t> mon_read_bytes(mon_address_t start, int length);
void mon_write_bytes(mon_address_t start, std::span<const uint8_t> bytes);

/// Reads the opcode at the PC as the processor will, whatever bank the monitor is looking at.
uint8_t mon_fetch_opcode(memspace_t space);

/// Selects a bank of the space, or without a name lists them.
void mon_bank(memspace_t space, const std::optional<std::string>& name);

// ---- Registers ----

enum mon_register_t { MON_REG_A, MON_REG_X, MON_REG_Y, MON_REG_PC, MON_REG_SP };

inline constexpr std::array mon_register_names = {"A", "X", "Y", "PC", "SP"};

uint16_t mon_get_register(memspace_t space, mon_register_t reg);

/// Returns the address of the instruction before which a processor stands.
mon_address_t mon_pc(memspace_t space);

/// Keeps as many bits of the value as the register has. A drive runs in the middle of one of the
/// computer's instructions, so at a drive's stop a register of the computer is only set aside.
void mon_set_register(memspace_t space, mon_register_t reg, uint16_t value);

/// Gives a processor, which stands between two instructions, the registers set aside for it.
void mon_deliver_registers(memspace_t space);

void mon_show_registers(memspace_t space);

// ---- Hooks ----

/// The reasons for which a processor calls the monitor before every instruction.
enum mon_trap_t {
    MON_TRAP_BREAK = 1,
    MON_TRAP_WATCH = 2, ///< The processor also reports its memory accesses.
    MON_TRAP_STEP = 4,
    MON_TRAP_REGISTERS = 8,
};

/// Adds or removes a reason. A processor with none left runs at full speed.
void mon_set_trap(memspace_t space, mon_trap_t reason, bool on);

/// Returns the reasons that hold for a space.
int mon_trap_mask(memspace_t space);
