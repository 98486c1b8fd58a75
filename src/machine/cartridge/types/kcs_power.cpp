// The KCS Power Cartridge: 16 KB of ROM and a page of RAM in I/O2. Reading I/O1 hides ROMH, and
// writing it shows ROMH. Nothing but a reset releases the NMI of its freeze button.

#include "machine/cartridge/hardware.h"

namespace {

uint8_t read_io1(uint8_t offset) {
    cartridge_switch({cartridge_mode_t::rom_8k});
    return cartridge_roml_at(cartridge_io_page_t::io1, offset);
}

void store_io1(uint8_t, uint8_t) {
    cartridge_switch({cartridge_mode_t::rom_16k});
}

uint8_t read_io2(uint8_t offset) {
    return cartridge_ram_at(cartridge_io_page_t::io2, offset);
}

void store_io2(uint8_t offset, uint8_t value) {
    cartridge_ram_at(cartridge_io_page_t::io2, offset) = value;
}

} // namespace

const cartridge_hardware_t kcs_power_hardware{
    .crt = {.chips = 2, .chip_size = size_8k, .place = crt_place_by_address},
    .start = {cartridge_mode_t::rom_8k},
    .frozen = cartridge_config_t{cartridge_mode_t::ultimax},
    .read_io1 = read_io1,
    .store_io1 = store_io1,
    .read_io2 = read_io2,
    .store_io2 = store_io2,
};
