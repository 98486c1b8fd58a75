/*
 * Routes a drive's memory accesses to the RAM, ROM or chip at the address. The high byte picks one
 * of 256 pages, whose handler gets the whole address and decodes the rest. The table is built by
 * marking every page unmapped and then laying ROM, RAM and chips over that. Watchpoints switch to
 * a second table, which reports an access and hands it on to the first.
 */
#include "drive/memory.h"

#include "core/upcalls.h"
#include "drive/unit.h"

#include <algorithm>

namespace {

constexpr uint32_t address_space = 0x10000;

/// A chip is selected in 1 KB, through which its registers repeat.
constexpr uint32_t chip_area = 0x400;

/// Nothing drives the bus, so it still holds the last byte fetched: the address's high byte.
constexpr drive_page_t unmapped{[](drive_t&, uint16_t address) { return hi(address); },
                                [](drive_t&, uint16_t, uint8_t) {}};

constexpr drive_page_t rom{[](drive_t& unit, uint16_t address) { return unit.rom[address]; },
                           unmapped.store};

/// RAM, of which `offset` picks the byte for an address.
template <size_t (*offset)(uint16_t)>
constexpr drive_page_t ram_page{
    [](drive_t& unit, uint16_t address) { return unit.memory.ram[offset(address)]; },
    [](drive_t& unit, uint16_t address, uint8_t value) {
        unit.memory.ram[offset(address)] = value;
    }};

constexpr size_t plain_offset(uint16_t address) {
    return address;
}

constexpr size_t zero_page_offset(uint16_t address) {
    return lo(address);
}

/// Each 4 KB from $1000 on shows 1 KB of the disk controller's RAM four times.
constexpr size_t buffer_offset(uint16_t address) {
    // The top four bits pick the block and the low ten the byte in it; bits 10 and 11 drop out,
    // which makes the copies. Both $2005 and $2C05 give $405 past the start.
    return fdc_shared_ram_start + ((address >> 12) - 1) * 0x400 + (address & 0x3FF);
}

/// One of a unit's chips.
template <auto chip, auto read, auto store>
constexpr drive_page_t chip_page{
    [](drive_t& unit, uint16_t address) { return read(unit.*chip, address); },
    [](drive_t& unit, uint16_t address, uint8_t value) { store(unit.*chip, address, value); }};

// Bit 7 decides: $0200 to $027F reach the first RIOT, $0280 to $02FF the second.
riot_state_t& riot_at(drive_t& unit, uint16_t address) {
    return (address & 0x80) != 0 ? unit.riot2 : unit.riot1;
}

constexpr drive_page_t riots{
    [](drive_t& unit, uint16_t address) { return riot_read(riot_at(unit, address), address); },
    [](drive_t& unit, uint16_t address, uint8_t value) {
        riot_store(riot_at(unit, address), address, value);
    }};

constexpr drive_page_t wd1770{wd1770_read, wd1770_store};

uint8_t drive_read_watch(drive_t& unit, uint16_t address) {
    mon_watch_note_load(address, drive_memspace(unit));
    // This must use the plain map: the map in use leads back here, and the call would never end.
    return unit.memory.plain_map[hi(address)].read(unit, address);
}

void drive_store_watch(drive_t& unit, uint16_t address, uint8_t value) {
    mon_watch_note_store(address, drive_memspace(unit));
    unit.memory.plain_map[hi(address)].store(unit, address, value);
}

constexpr drive_map_t watch_map = [] {
    drive_map_t map{};
    map.fill({drive_read_watch, drive_store_watch});
    return map;
}();

void place(drive_map_t& map, size_t start, size_t size, drive_page_t page) {
    std::fill_n(map.begin() + start / 0x100, size / 0x100, page);
}

/// The RAM inside the two RIOTs is zero page and stack at once.
void place_riot_board(drive_map_t& map) {
    for (size_t start = 0; start < 0x1000; start += chip_area) {
        place(map, start, 0x200, ram_page<zero_page_offset>);
        place(map, start + 0x200, 0x200, riots);
    }
    place(map, 0x1000, 0x4100, ram_page<buffer_offset>);
}

void place_chips(drive_map_t& map, const drive_model_t& model) {
    if (model.has_vias()) {
        place(map, 0x1800, chip_area, chip_page<&drive_t::via1, via_read, via_store>);
        place(map, 0x1C00, chip_area, chip_page<&drive_t::via2, via_read, via_store>);
    }
    if (model.board == drive_board_t::vias_and_cia) {
        place(map, 0x2000, chip_area, wd1770);
        place(map, 0x4000, chip_area, chip_page<&drive_t::cia1571, cia_read, cia_store>);
    }
    if (model.board == drive_board_t::cia) {
        place(map, 0x4000, chip_area, chip_page<&drive_t::cia1581, cia_read, cia_store>);
        place(map, 0x6000, chip_area, wd1770);
    }
}

} // namespace

void drive_mem_init(drive_t& unit) {
    const drive_model_t& model = unit.model();
    drive_memory_t& memory = unit.memory;
    drive_map_t& map = memory.plain_map;

    map.fill(unmapped);
    // ROM ends at $FFFF, so $4000 bytes start at $C000. Size 0 gives $10000, which no address
    // reaches, and fills no page.
    memory.rom_start = u32(address_space - model.rom_size);
    place(map, memory.rom_start, model.rom_size, rom);
    if (model.has_riots()) {
        place_riot_board(map);
        memory.stack_page = memory.ram.data();
        // On this board an address is no index into the RAM array: $0100 is byte 0. So RAM fetches
        // must go through the map.
        memory.ram_fetch_limit = 0;
    } else {
        place(map, 0, model.ram_size, ram_page<plain_offset>);
        place_chips(map, model);
        memory.stack_page = &memory.ram[0x100];
        // An instruction has up to three bytes, which must all lie in RAM. For $800 bytes the
        // limit is $7FD, so the last start is $7FC, with its third byte at $7FE.
        memory.ram_fetch_limit = u32(model.ram_size - 3);
    }
}

void drive_toggle_watchpoints(drive_t& unit, bool on) {
    // Only the pointer changes, so the plain map can be rebuilt for another type while watching
    // stays on.
    unit.memory.map = on ? &watch_map : &unit.memory.plain_map;
}

uint8_t drive_mem_read(drive_t& unit, uint16_t address) {
    return (*unit.memory.map)[hi(address)].read(unit, address);
}

void drive_mem_store(drive_t& unit, uint16_t address, uint8_t value) {
    (*unit.memory.map)[hi(address)].store(unit, address, value);
}
