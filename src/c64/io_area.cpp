#include "c64/io_area.h"

#include "c64/cia1.h"
#include "c64/cia2.h"
#include "c64/cia_bus.h"
#include "c64/emu_id.h"
#include "machine/cartridge/expansion_port.h"
#include "machine/reu.h"
#include "services/util.h"
#include "sound/sid/sid.h"
#include "video/vicii/vic_ii.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

/// A cartridge hides the identification block, and both hide the REU.
uint8_t mem_read_io2(uint16_t address) {
    if (cartridge_attached())
        return cartridge_read_io2(address);
    if (emu_id_answers(address))
        return emu_id_read(address);
    return reu_enabled() ? reu_read(address) : util_random_byte();
}

/// A store reaches everything that is plugged in.
void mem_store_io2(uint16_t address, uint8_t value) {
    cartridge_store_io2(address, value);
    if (reu_enabled())
        reu_store(address, value);
}

/// A device answers from its first address up to that of the next.
struct io_range_t {
    uint16_t first;
    io_device_t device;
};

constexpr std::array<io_range_t, 7> io_ranges{{
    {0xD000, {vic_ii_read, vic_ii_peek, vic_ii_store}},
    {0xD400, {sid_read, sid_read, sid_store}},
    {0xD800, {colorram_read, colorram_read, colorram_store}},
    {0xDC00, cia_bus_device<cia1>},
    {0xDD00, cia_bus_device<cia2>},
    {0xDE00, {cartridge_read_io1, cartridge_read_io1, cartridge_store_io1}},
    {0xDF00, {mem_read_io2, mem_read_io2, mem_store_io2}},
}};

static_assert(io_ranges.front().first == io_area_start);

} // namespace

io_device_t io_device_at(uint16_t address) {
    const auto after = std::ranges::upper_bound(io_ranges, address, {}, &io_range_t::first);
    return std::prev(after)->device;
}
