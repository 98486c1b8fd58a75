// Ocean's game cartridges, and Fun Play's, which differ only in the wiring of the bank lines: up to
// sixteen banks behind a register all over I/O1.

#include "machine/cartridge/hardware.h"

namespace {

void select_bank(int bank, uint8_t value) {
    // Bit 7 hands GAME over to bit 4.
    const bool game = !(value & 0x80) || (value & 0x10);
    cartridge_switch({cartridge_mode(game, true), bank});
}

/// The chips of ROMH are numbered on from those of ROML.
std::optional<size_t> place_ocean_chip(const crt_chip_t& chip) {
    if (!chip.at_roml_or_romh())
        return std::nullopt;
    return crt_place_by_bank<2 * cartridge_max_banks, size_8k>(chip);
}

int fun_play_bank(uint8_t value) {
    return (value >> 2 | (value & 1)) & 0x0F;
}

/// A chip is numbered with the register value that selects it.
std::optional<size_t> place_fun_play_chip(const crt_chip_t& chip) {
    if (!chip.at_roml_or_romh())
        return std::nullopt;
    return fun_play_bank(chip.bank) * size_8k;
}

} // namespace

const cartridge_hardware_t ocean_hardware{
    .crt = {.chip_size = size_8k, .place = place_ocean_chip},
    .layout = cartridge_layout_t::split,
    .start = {cartridge_mode_t::rom_16k},
    .waits_for_reset = true,
    .store_io1 = [](uint8_t, uint8_t value) { select_bank(value & 0x0F, value); },
};

const cartridge_hardware_t fun_play_hardware{
    .crt = {.chip_size = size_8k, .place = place_fun_play_chip},
    .layout = cartridge_layout_t::split,
    .start = {cartridge_mode_t::rom_16k},
    .waits_for_reset = true,
    .store_io1 = [](uint8_t, uint8_t value) { select_bank(fun_play_bank(value), value); },
};
