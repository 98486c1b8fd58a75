#include "c64/io_area.h"

#include "c64/emu_id.h"
#include "services/util.h"

namespace {

uint8_t mem_read_io1(uint16_t /*address*/) {
    return util_random_byte();
}

void mem_store_io1(uint16_t /*address*/, uint8_t /*value*/) {}

/// A cartridge hides the identification block, and both hide the REU.
uint8_t mem_read_io2(uint16_t address) {
    if (emu_id_answers(address))
        return emu_id_read(address);
    return util_random_byte();
}

void mem_store_io2(uint16_t /*address*/, uint8_t /*value*/) {}

} // namespace

io_device_t io_device_at(uint16_t address) {
    if (address < 0xDF00)
        return {mem_read_io1, mem_read_io1, mem_store_io1};
    return {mem_read_io2, mem_read_io2, mem_store_io2};
}
