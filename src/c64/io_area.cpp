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

} // namespace

io_device_t io_device_at(uint16_t address) {
    if (address < 0xD400)
        return {vic_ii_read, vic_ii_peek, vic_ii_store};
    if (address < 0xD800)
        return {sid_read, sid_read, sid_store};
    if (address < 0xDC00)
        return {colorram_read, colorram_read, colorram_store};
    if (address < 0xDD00)
        return cia_bus_device<cia1>;
    if (address < 0xDE00)
        return cia_bus_device<cia2>;
    if (address < 0xDF00)
        return {cartridge_read_io1, cartridge_read_io1, cartridge_store_io1};
    return {mem_read_io2, mem_read_io2, mem_store_io2};
}
