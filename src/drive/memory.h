// The address space of a drive's processor: RAM, ROM and the chips that its model has.

#pragma once

#include "drive/model.h"

#include <array>
#include <cstdint>

struct drive_t;

/// What answers in one page. It is given the whole address, and decodes the rest itself.
struct drive_page_t {
    uint8_t (*read)(drive_t& unit, uint16_t address);
    void (*store)(drive_t& unit, uint16_t address, uint8_t value);
};

using drive_map_t = std::array<drive_page_t, 256>;

struct drive_memory_t {
    std::array<uint8_t, 0x2000> ram{};
    uint8_t* stack_page = nullptr;

    /// The model's map, and the one in use: that same map, or one that tells the monitor first.
    drive_map_t plain_map{};
    const drive_map_t* map = &plain_map;

    /// An instruction that starts below the first or from the second on can bypass the map.
    uint32_t ram_fetch_limit = 0;
    uint32_t rom_start = 0x10000;
};

/// Builds the map for the unit's type.
void drive_mem_init(drive_t& unit);

/// While on, every access through the map is first reported to the monitor.
void drive_toggle_watchpoints(drive_t& unit, bool on);

/// Access one byte through the map in use, with all side effects.
uint8_t drive_mem_read(drive_t& unit, uint16_t address);
void drive_mem_store(drive_t& unit, uint16_t address, uint8_t value);
