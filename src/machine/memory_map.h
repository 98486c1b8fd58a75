// The inside of the memory map, for the CPU that reads through it, the board that fills it and the
// snapshot. Everybody else needs only machine/memory.h.

#pragma once

#include "services/bytes.h"

#include <array>
#include <cstdint>

using read_func_t = uint8_t (*)(uint16_t address);
using store_func_t = void (*)(uint16_t address, uint8_t value);

template <typename Entry>
using page_row_t = std::array<Entry, 256>;

/// A configuration's number is made of the five lines that enter the PLA.
constexpr int config_loram = 0x01;
constexpr int config_hiram = 0x02;
constexpr int config_charen = 0x04;
constexpr int config_exrom = 0x08;
constexpr int config_game = 0x10;
constexpr int config_count = 32;

/// With GAME alone asserted, the cartridge takes the place of the computer's ROMs.
constexpr bool config_is_ultimax(int config) {
    return (config & (config_exrom | config_game)) == config_game;
}

constexpr int vbank_count = 4;

/// What each page reaches in one configuration.
struct mem_layout_t {
    page_row_t<read_func_t> read;
    /// Stores depend on the VIC-II's bank too: it must catch up before a byte that it sees changes.
    std::array<page_row_t<store_func_t>, vbank_count> store;

    /// The page's bytes, if it is plain RAM or ROM.
    page_row_t<const uint8_t*> base;
    /// An instruction that starts below this address lies wholly in the array behind `base`.
    page_row_t<uint16_t> fetch_limit;
    /// The same for pages of RAM, and 0 for all others.
    page_row_t<uint16_t> ram_fetch_limit;
};

extern std::array<mem_layout_t, config_count> mem_layouts;

/// The layout in force, and its rows, which give way to the watch rows while the monitor watches.
extern const mem_layout_t* mem_layout;
extern const page_row_t<read_func_t>* mem_read_row;
extern const page_row_t<store_func_t>* mem_store_row;

/// The 6510's on-chip port answers at the first two addresses, in place of RAM.
constexpr uint16_t port_direction = 0x00;
constexpr uint16_t port_data = 0x01;

/// The 6510's on-chip port.
struct pport_t {
    uint8_t dir;      ///< $00: a set bit is an output.
    uint8_t data;     ///< $01.
    uint8_t data_out; ///< The pins' levels. A pin that is an input keeps the last it was driven to.
};

extern pport_t pport;

/// The store function of page 0, whose first two addresses are the port.
void mem_store_zero_page(uint16_t address, uint8_t value);
