// The Final Cartridge III: four banks of 16 KB, which also show through both I/O pages, and a
// control register at $DFFF.

#include "machine/cartridge/hardware.h"

namespace {

constexpr uint8_t control_register = 0xFF;
constexpr uint8_t bank_bits = 0x03;
constexpr uint8_t no_exrom = 0x10;
constexpr uint8_t no_game = 0x20;
constexpr uint8_t end_freeze = 0x40;

void store_io2(uint8_t offset, uint8_t value) {
    if (offset != control_register)
        return;
    const cartridge_mode_t mode = cartridge_mode(!(value & no_game), !(value & no_exrom));
    cartridge_switch({mode, value & bank_bits});
    // By selecting Ultimax mode a program presses the freeze button itself.
    if (mode == cartridge_mode_t::ultimax)
        cartridge_raise_nmi();
    if (value & end_freeze)
        cartridge_release_freeze();
}

} // namespace

const cartridge_hardware_t final_iii_hardware{
    .crt = {.chips = 4, .chip_size = size_16k, .place = crt_place_by_bank<4, size_16k>},
    .start = {cartridge_mode_t::rom_16k},
    .frozen = cartridge_config_t{cartridge_mode_t::ultimax},
    .read_io1 = [](uint8_t offset) { return cartridge_roml_at(cartridge_io_page_t::io1, offset); },
    .read_io2 = [](uint8_t offset) { return cartridge_roml_at(cartridge_io_page_t::io2, offset); },
    .store_io2 = store_io2,
};
