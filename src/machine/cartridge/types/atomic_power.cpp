// The Atomic Power freezer: an Action Replay with one more mode, which has its RAM at $A000.

#include "machine/cartridge/hardware.h"
#include "machine/cartridge/types/action_replay.h"

namespace {

void store_io1(uint8_t, uint8_t value) {
    using namespace action_replay_control;
    // RAM with both lines released would be of little use, so that value selects the extra mode.
    const bool a000_ram = value == (ram | no_exrom);
    cartridge_set_a000_ram(a000_ram);
    action_replay_store_control(a000_ram ? game | no_exrom : value);
}

} // namespace

const cartridge_hardware_t atomic_power_hardware{
    .raw_size = size_32k,
    .layout = cartridge_layout_t::mirrored,
    .start = {cartridge_mode_t::rom_8k},
    .frozen = cartridge_config_t{.mode = cartridge_mode_t::ultimax, .ram = true},
    .store_io1 = store_io1,
    .read_io2 = action_replay_read_io2,
    .store_io2 = action_replay_store_io2,
};
