// Simons' BASIC: 16 KB of ROM whose upper half gives way to the computer's BASIC when I/O1 is read,
// and comes back when it is written.

#include "machine/cartridge/hardware.h"
#include "services/util.h"

namespace {

uint8_t read_io1(uint8_t) {
    cartridge_switch({cartridge_mode_t::rom_8k});
    return util_random_byte();
}

void store_io1(uint8_t, uint8_t) {
    cartridge_switch({cartridge_mode_t::rom_16k});
}

} // namespace

const cartridge_hardware_t simons_basic_hardware{
    .crt = {.chips = 2, .chip_size = size_8k, .place = crt_place_by_address},
    .start = {cartridge_mode_t::rom_16k},
    .read_io1 = read_io1,
    .store_io1 = store_io1,
};
