// Ocean's game cartridges: up to sixteen banks of 16 KB behind a register all over I/O1.

#include "machine/cartridge/types/ocean.h"

#include "machine/cartridge/hardware.h"

namespace {

constexpr uint8_t bank_bits = 0x0F;
constexpr uint8_t game = 0x10;
constexpr uint8_t control_game = 0x80; ///< Without this bit GAME is always asserted.

/// The chips of ROMH are numbered on from those of ROML.
std::optional<size_t> place_chip(const crt_chip_t& chip) {
    if (!chip.at_roml_or_romh())
        return std::nullopt;
    return crt_place_by_bank<2 * cartridge_max_banks, size_8k>(chip);
}

} // namespace

void ocean_select_bank(int bank, uint8_t value) {
    cartridge_switch({cartridge_mode(!(value & control_game) || (value & game), true), bank});
}

const cartridge_hardware_t ocean_hardware{
    .crt = {.chip_size = size_8k, .place = place_chip},
    .layout = cartridge_layout_t::split,
    .start = {cartridge_mode_t::rom_16k},
    .waits_for_reset = true,
    .store_io1 = [](uint8_t, uint8_t value) { ocean_select_bank(value & bank_bits, value); },
};
