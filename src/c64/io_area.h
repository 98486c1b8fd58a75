// The I/O area, $D000-$DFFF: which device answers in which page.

#pragma once

#include "machine/memory_map.h"

#include <cstdint>

constexpr uint16_t io_area_start = 0xD000;

constexpr bool in_io_area(uint16_t address) {
    return (address & 0xF000) == io_area_start;
}

struct io_device_t {
    read_func_t read;
    /// Reads with as few side effects as the device allows.
    read_func_t peek;
    store_func_t store;
};

/// Returns the device that an address of the I/O area selects.
io_device_t io_device_at(uint16_t address);
