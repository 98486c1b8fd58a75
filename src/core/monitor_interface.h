// The face that a processor shows to the machine-language monitor.

#pragma once

#include "core/clk.h"
#include "core/cpu_regs.h"
#include "core/interrupt.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

/// Each processor is one memory space of the monitor.
enum memspace_t {
    MEMSPACE_DEFAULT,
    MEMSPACE_COMPUTER,
    MEMSPACE_DISK8,
    MEMSPACE_DISK9,
    MEMSPACE_INVALID,
};

/// The processor's module owns this record and keeps it for the whole run.
struct monitor_interface_t {
    cpu_regs_t* cpu_regs = nullptr;
    cpu_int_status_t* int_status = nullptr;
    clk_t* clk = nullptr;

    /// The bank that the monitor reads and writes.
    int current_bank = 0;

    /// Returns the names of the banks. It is null in a space without banks, and so is the next.
    std::span<const char* const> (*mem_bank_list)() = nullptr;
    std::optional<int> (*mem_bank_from_name)(std::string_view name) = nullptr;

    /// Reads a byte, with the side effects that the processor's own read would have.
    uint8_t (*mem_bank_read)(int bank, uint16_t address) = nullptr;
    /// Reads a byte with as few side effects as the chips allow.
    uint8_t (*mem_bank_peek)(int bank, uint16_t address) = nullptr;
    void (*mem_bank_write)(int bank, uint16_t address, uint8_t value) = nullptr;

    /// While on, every access through the page tables is first reported to the monitor.
    void (*toggle_watchpoints)(bool on) = nullptr;
};
