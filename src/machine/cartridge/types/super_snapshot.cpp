// The Super Snapshot 4 freezer: two banks of 16 KB and 8 KB of RAM, one page of which is always in
// I/O1. $DF00 selects a mode, and $DF01 switches the RAM when it is counted down or up.

#include "machine/cartridge/hardware.h"
#include "machine/cartridge/types/action_replay.h"
#include "services/bytes.h"

namespace {

using namespace action_replay_control;

constexpr uint8_t mode_register = 0;
constexpr uint8_t ram_register = 1;

// The modes, in terms of the Action Replay's control register.
constexpr uint8_t rom_8k = 0;
constexpr uint8_t rom_16k_bank_0 = game;
constexpr uint8_t rom_16k_bank_1 = game | bank_1;
constexpr uint8_t ultimax_with_ram = game | no_exrom | ram;
constexpr uint8_t off = no_exrom;

/// The reset line reaches neither register.
struct {
    uint8_t ram_counter = 0xFF;
    uint8_t control = rom_16k_bank_1;
} state;

void store_mode(uint8_t value) {
    switch (value & 0x7F) {
    case 0: state.control = ultimax_with_ram; break;
    case 1:
    case 3: state.control = rom_8k; break;
    case 6:
        state.control = rom_16k_bank_1;
        cartridge_release_freeze();
        break;
    case 9: state.control = off; break;
    default:
        state.control = value == 2 ? rom_16k_bank_0 : rom_16k_bank_1;
        if (state.ram_counter == 0)
            state.control |= ram;
    }
    action_replay_store_control(state.control);
}

void store_ram_counter(uint8_t value) {
    if (value == u8(state.ram_counter - 1)) {
        state.ram_counter = value;
        state.control |= ultimax_with_ram;
    } else if (value == u8(state.ram_counter + 1)) {
        state.ram_counter = value;
        state.control &= u8(~(no_exrom | ram));
    }
    action_replay_store_control(state.control);
}

uint8_t read_io1(uint8_t offset) {
    return cartridge_ram_at(cartridge_io_page_t::io1, offset);
}

void store_io1(uint8_t offset, uint8_t value) {
    cartridge_ram_at(cartridge_io_page_t::io1, offset) = value;
}

uint8_t read_io2(uint8_t offset) {
    return offset == ram_register ? state.ram_counter
                                  : cartridge_roml_at(cartridge_io_page_t::io2, offset);
}

void store_io2(uint8_t offset, uint8_t value) {
    if (offset == mode_register)
        store_mode(value);
    else if (offset == ram_register)
        store_ram_counter(value);
}

} // namespace

const cartridge_hardware_t super_snapshot_hardware{
    .raw_size = size_32k,
    .start = {.mode = cartridge_mode_t::rom_16k, .bank = 1},
    .frozen = cartridge_config_t{.mode = cartridge_mode_t::ultimax, .ram = true},
    .read_io1 = read_io1,
    .store_io1 = store_io1,
    .read_io2 = read_io2,
    .store_io2 = store_io2,
};
