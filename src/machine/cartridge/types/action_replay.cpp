// The Action Replay freezer: four banks of 8 KB, 8 KB of RAM, and a control register all over I/O1.

#include "machine/cartridge/types/action_replay.h"

#include "machine/cartridge/hardware.h"

// Decodes the control register into a mode, a bank and a RAM switch for the expansion port, and
// lets I/O2 follow whichever of RAM and ROM that choice puts at ROML.
void action_replay_store_control(uint8_t value) {
    using namespace action_replay_control;
    // The no_exrom bit is inverted, so 0 selects 8 KB mode. A value of 0x38 gives bank 0x38 / 8 &
    // 3 = 3 with RAM in 8 KB mode.
    cartridge_switch({.mode = cartridge_mode(value & game, !(value & no_exrom)),
                      .bank = value / bank_1 & 3,
                      .ram = (value & ram) != 0});
    if (value & end_freeze)
        cartridge_release_freeze();
}

uint8_t action_replay_read_io2(uint8_t offset) {
    return cartridge_ram_enabled() ? cartridge_ram_at(cartridge_io_page_t::io2, offset)
                                   : cartridge_roml_at(cartridge_io_page_t::io2, offset);
}

void action_replay_store_io2(uint8_t offset, uint8_t value) {
    if (cartridge_ram_enabled())
        cartridge_ram_at(cartridge_io_page_t::io2, offset) = value;
}

// Freezing shows RAM at $8000, while the mirrored layout keeps ROM bank 0 visible at $E000 for the
// NMI.
const cartridge_hardware_t action_replay_hardware{
    .raw_size = size_32k,
    .crt = {.chips = 4, .chip_size = size_8k, .place = crt_place_by_bank<4, size_8k>},
    .layout = cartridge_layout_t::mirrored,
    .start = {cartridge_mode_t::rom_8k},
    .frozen = cartridge_config_t{.mode = cartridge_mode_t::ultimax, .ram = true},
    .store_io1 = [](uint8_t, uint8_t value) { action_replay_store_control(value); },
    .read_io2 = action_replay_read_io2,
    .store_io2 = action_replay_store_io2,
};
