// Fun Play's game cartridges: like Ocean's, but with ROML only and the bank lines wired otherwise.

#include "machine/cartridge/hardware.h"
#include "machine/cartridge/types/ocean.h"

namespace {

int bank_of(uint8_t value) {
    return (value >> 2 | (value & 1)) % cartridge_max_banks;
}

/// A chip is numbered with the register value that selects it.
std::optional<size_t> place_chip(const crt_chip_t& chip) {
    if (!chip.at_roml_or_romh())
        return std::nullopt;
    return bank_of(chip.bank) * size_8k;
}

} // namespace

const cartridge_hardware_t fun_play_hardware{
    .crt = {.chip_size = size_8k, .place = place_chip},
    .layout = cartridge_layout_t::split,
    .start = {cartridge_mode_t::rom_16k},
    .waits_for_reset = true,
    .store_io1 = [](uint8_t, uint8_t value) { ocean_select_bank(bank_of(value), value); },
};
