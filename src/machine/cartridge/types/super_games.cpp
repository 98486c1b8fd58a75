// Super Games: four banks of 16 KB behind a register all over I/O2.

#include "machine/cartridge/hardware.h"

namespace {

constexpr uint8_t bank_bits = 0x03;
constexpr uint8_t no_game = 0x04;
constexpr uint8_t switch_off = 0x0C;

// GAME follows one bit, but EXROM is released only by the exact byte 0x0C: 0x02 asserts both lines
// with bank 2, 0x05 only EXROM with bank 1, 0x0C neither.
void store_io2(uint8_t, uint8_t value) {
    cartridge_switch({cartridge_mode(!(value & no_game), value != switch_off), value & bank_bits});
}

std::optional<size_t> place_chip(const crt_chip_t& chip) {
    // One chip has to fill ROML and ROMH together.
    if (chip.page != hi(cartridge_roml_start) || chip.pages != hi(size_16k))
        return std::nullopt;
    return crt_place_by_bank<4, size_16k>(chip);
}

} // namespace

const cartridge_hardware_t super_games_hardware{
    .crt = {.chip_size = size_16k, .place = place_chip},
    .start = {cartridge_mode_t::rom_8k},
    .store_io2 = store_io2,
};
