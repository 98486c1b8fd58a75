// Plain ROM cartridges, with GAME and EXROM wired for good and no registers.

#include "machine/cartridge/hardware.h"

const cartridge_hardware_t generic_8kb_hardware{
    .raw_size = size_8k,
    .start = {cartridge_mode_t::rom_8k},
};

const cartridge_hardware_t generic_16kb_hardware{
    .raw_size = size_16k,
    .start = {cartridge_mode_t::rom_16k},
};

const cartridge_hardware_t ultimax_hardware{
    .layout = cartridge_layout_t::mirrored,
    .start = {cartridge_mode_t::ultimax},
};
