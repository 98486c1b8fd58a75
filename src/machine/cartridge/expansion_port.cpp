/*
 * Holds the state of the cartridge port and answers the bus from it. Plugging in copies the image
 * into fixed banks, and cartridge_switch then selects a bank and drives the GAME and EXROM flags
 * from which the memory map is built. Reads and stores go to the selected bank, to the cartridge
 * RAM or to the register functions of the attached hardware, and those functions call back into
 * cartridge_switch.
 */
#include "machine/cartridge/expansion_port.h"

#include <algorithm>

#include "machine/cartridge/cartridge.h"
#include "machine/cartridge/hardware.h"
#include "machine/maincpu.h"
#include "machine/memory.h"
#include "services/bytes.h"
#include "services/util.h"

namespace {

/// An empty port behaves like a cartridge without ROM or registers.
constexpr cartridge_hardware_t no_hardware;

// The hardware pointer is never null, so the functions below use it without a check.
struct {
    const cartridge_hardware_t* hardware = &no_hardware;
    int bank = 0;
    bool ram_enabled = false;
    bool a000_ram = false;
} cart;

// The memory is kept apart from the switches, so resetting cart leaves it alone. The RAM keeps its
// contents through a reset and even a change of cartridge.
struct {
    std::array<cartridge_bank_t, cartridge_max_banks> roml{};
    std::array<cartridge_bank_t, cartridge_max_banks> romh{};
    cartridge_bank_t ram{};
} chips;

size_t in_bank(uint16_t address) {
    return address % size_8k;
}

// The image is 32 pieces of 8 KB. Bank 3 takes pieces 6 and 7 when paired, piece 3 twice when
// mirrored, and pieces 3 and 19 when split. All 16 banks are written, so the zero padding also
// wipes what a larger cartridge left behind.
void fill_banks(cartridge_layout_t layout, const cartridge_image_t& image) {
    const auto fill = [&image](cartridge_bank_t& bank, size_t piece) {
        std::copy_n(&image.bytes[piece * size_8k], size_8k, bank.begin());
    };
    for (size_t bank = 0; bank < cartridge_max_banks; ++bank) {
        const bool paired = layout == cartridge_layout_t::paired;
        const bool split = layout == cartridge_layout_t::split;
        fill(chips.roml[bank], paired ? 2 * bank : bank);
        fill(chips.romh[bank], paired ? 2 * bank + 1 : split ? cartridge_max_banks + bank : bank);
    }
}

} // namespace

bool cartridge_attached() {
    return cart.hardware != &no_hardware;
}

void cartridge_configure_image(const cartridge_hardware_t& hardware,
                               const cartridge_image_t& image) {
    // This also returns to bank 0 with the RAM switched out, which matters for hardware that waits
    // for a reset and so skips cartridge_switch.
    cart = {.hardware = &hardware};
    fill_banks(hardware.layout, image);
    if (!hardware.waits_for_reset)
        cartridge_switch(hardware.start);
}

void cartridge_detach_hardware() {
    cart = {};
    cartridge_switch({});
}

void cartridge_init_config() {
    // cartridge_switch does not touch this flag, so a reset has to clear it separately.
    cart.a000_ram = false;
    cartridge_switch(cart.hardware->start);
}

void cartridge_trigger_freeze() {
    if (const auto& frozen = cart.hardware->frozen) {
        // The mode changes before the NMI is raised, so that the processor fetches its vector from
        // the memory that the frozen configuration shows.
        cartridge_switch(*frozen);
        cartridge_raise_nmi();
    }
}

void cartridge_raise_nmi() {
    set_nmi(maincpu_int_status, FREEZE_NMI_SOURCE, true, maincpu_clk);
}

void cartridge_release_freeze() {
    set_nmi(maincpu_int_status, FREEZE_NMI_SOURCE, false, maincpu_clk);
}

// The bank is not checked here and must be below cartridge_max_banks. The flags are true while a
// line is asserted, and the memory map must be rebuilt after they change.
void cartridge_switch(const cartridge_config_t& config) {
    using enum cartridge_mode_t;
    cart.bank = config.bank;
    cart.ram_enabled = config.ram;
    mem_game = config.mode == rom_16k || config.mode == ultimax;
    mem_exrom = config.mode == rom_16k || config.mode == rom_8k;
    mem_update_config();
}

void cartridge_set_a000_ram(bool on) {
    cart.a000_ram = on;
}

bool cartridge_ram_enabled() {
    return cart.ram_enabled;
}

// Returns a reference so that register functions can store through it. The highest place is 0x1F00
// + 0xFF = 0x1FFF, the last byte of the RAM.
uint8_t& cartridge_ram_at(cartridge_io_page_t page, uint8_t offset) {
    return chips.ram[static_cast<size_t>(page) + offset];
}

uint8_t cartridge_roml_at(cartridge_io_page_t page, uint8_t offset) {
    return chips.roml[cart.bank][static_cast<size_t>(page) + offset];
}

uint8_t cartridge_read_roml(uint16_t address) {
    return (cart.ram_enabled ? chips.ram : chips.roml[cart.bank])[in_bank(address)];
}

void cartridge_store_roml(uint16_t address, uint8_t value) {
    if (cart.ram_enabled)
        chips.ram[in_bank(address)] = value;
}

// This looks at a000_ram and not at ram_enabled, so a freezer can show RAM at ROML while its ROM
// stays visible at ROMH.
uint8_t cartridge_read_romh(uint16_t address) {
    return (cart.a000_ram ? chips.ram : chips.romh[cart.bank])[in_bank(address)];
}

uint8_t cartridge_read_ultimax_a000(uint16_t address) {
    constexpr uint8_t unmapped = 0x55;
    return cart.a000_ram ? chips.ram[in_bank(address)] : unmapped;
}

void cartridge_store_ultimax_a000(uint16_t address, uint8_t value) {
    if (cart.a000_ram)
        chips.ram[in_bank(address)] = value;
}

uint8_t cartridge_read_io1(uint16_t address) {
    return cart.hardware->read_io1 ? cart.hardware->read_io1(lo(address)) : util_random_byte();
}

void cartridge_store_io1(uint16_t address, uint8_t value) {
    if (cart.hardware->store_io1)
        cart.hardware->store_io1(lo(address), value);
}

uint8_t cartridge_read_io2(uint16_t address) {
    return cart.hardware->read_io2 ? cart.hardware->read_io2(lo(address)) : util_random_byte();
}

void cartridge_store_io2(uint16_t address, uint8_t value) {
    if (cart.hardware->store_io2)
        cart.hardware->store_io2(lo(address), value);
}

// The pointer is to the bank selected now, so it has to be fetched again after a switch.
const cartridge_bank_t* cartridge_ultimax_romh() {
    return mem_game && !mem_exrom ? &chips.romh[cart.bank] : nullptr;
}

const cartridge_bank_t& cartridge_first_roml_bank() {
    return chips.roml[0];
}

const cartridge_bank_t& cartridge_first_romh_bank() {
    return chips.romh[0];
}
