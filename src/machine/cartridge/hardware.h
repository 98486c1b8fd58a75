// What the cartridge types have in common: the few operations behind which each of them sits, and
// the ROM banks, RAM and mode lines that they switch. Each type is one file of this folder.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "machine/cartridge/expansion_port.h"
#include "services/bytes.h"

constexpr size_t size_8k = 0x2000;
constexpr size_t size_16k = 0x4000;
constexpr size_t size_32k = 0x8000;
constexpr int cartridge_max_banks = 16;

/// What a cartridge asks of the memory map through GAME and EXROM.
enum class cartridge_mode_t {
    off,     ///< Neither line is asserted.
    rom_8k,  ///< EXROM: ROML at $8000.
    ultimax, ///< GAME: ROML at $8000 and ROMH at $E000, whatever the processor port says.
    rom_16k, ///< Both: ROML at $8000 and ROMH at $A000.
};

constexpr cartridge_mode_t cartridge_mode(bool game, bool exrom) {
    using enum cartridge_mode_t;
    return game ? (exrom ? rom_16k : ultimax) : (exrom ? rom_8k : off);
}

/// What a cartridge has switched in. ROML and ROMH always bank together.
struct cartridge_config_t {
    cartridge_mode_t mode = cartridge_mode_t::off;
    int bank = 0;
    bool ram = false; ///< The cartridge's RAM takes the place of ROML.
};

/// The contents of a cartridge's ROMs, as in a raw dump, padded with zeros to the largest size.
struct cartridge_image_t {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(cartridge_max_banks * size_16k);
};

/// How the image is divided among the banks.
enum class cartridge_layout_t {
    paired,   ///< Each 16 KB are the ROML and the ROMH of one bank.
    mirrored, ///< Each 8 KB are one bank, which answers as ROML and as ROMH.
    split,    ///< All banks of ROML come first, then all of ROMH.
};

/// The header of a CHIP packet in a CRT file. Addresses and sizes count in pages of 256 bytes.
struct crt_chip_t {
    uint8_t bank;
    uint8_t page;
    uint8_t pages;

    /// Tells whether the chip starts where ROML or the ROMH of 16 KB mode does.
    bool at_roml_or_romh() const {
        return page == hi(cartridge_roml_start) || page == hi(cartridge_romh_start);
    }
};

/// The CHIP packets that a CRT file of one hardware type has.
struct crt_format_t {
    static constexpr int until_end_of_file = 0;

    int chips = until_end_of_file;
    size_t chip_size = 0;
    /// Returns the chip's offset in the image, or nothing if the hardware has no such chip.
    std::optional<size_t> (*place)(const crt_chip_t& chip) = nullptr;
};

/// One type of cartridge. An operation that the hardware lacks is null.
struct cartridge_hardware_t {
    size_t raw_size = 0; ///< Of a raw dump, or 0 if the type comes in CRT files only.
    crt_format_t crt;
    cartridge_layout_t layout = cartridge_layout_t::paired;

    cartridge_config_t start;                 ///< After a reset, and when plugged in.
    bool waits_for_reset = false;             ///< Plugging it in leaves GAME and EXROM as they are.
    std::optional<cartridge_config_t> frozen; ///< After the freeze button, if it has one.

    /// The registers; `offset` is the place within the I/O page.
    uint8_t (*read_io1)(uint8_t offset) = nullptr;
    void (*store_io1)(uint8_t offset, uint8_t value) = nullptr;
    uint8_t (*read_io2)(uint8_t offset) = nullptr;
    void (*store_io2)(uint8_t offset, uint8_t value) = nullptr;
};

extern const cartridge_hardware_t generic_8kb_hardware;
extern const cartridge_hardware_t generic_16kb_hardware;
extern const cartridge_hardware_t ultimax_hardware;
extern const cartridge_hardware_t action_replay_hardware;
extern const cartridge_hardware_t atomic_power_hardware;
extern const cartridge_hardware_t super_snapshot_hardware;
extern const cartridge_hardware_t kcs_power_hardware;
extern const cartridge_hardware_t final_iii_hardware;
extern const cartridge_hardware_t simons_basic_hardware;
extern const cartridge_hardware_t ocean_hardware;
extern const cartridge_hardware_t fun_play_hardware;
extern const cartridge_hardware_t super_games_hardware;
extern const cartridge_hardware_t ieee488_interface_hardware;

/// Plugs a cartridge into the port, in place of any other.
void cartridge_configure_image(const cartridge_hardware_t& hardware,
                               const cartridge_image_t& image);

/// Empties the port.
void cartridge_detach_hardware();

/// Selects a bank, and a mode of the memory map.
void cartridge_switch(const cartridge_config_t& config);

/// Puts the RAM in place of ROMH as well, and at $A000 in Ultimax mode.
void cartridge_set_a000_ram(bool on);

/// Tells whether the RAM has taken the place of ROML.
bool cartridge_ram_enabled();

/// The cartridges that show memory in the I/O pages leave out the upper address lines, so that
/// I/O1 and I/O2 are the last two pages of the RAM or of the selected ROML bank.
enum class cartridge_io_page_t { io1 = 0x1E00, io2 = 0x1F00 };
uint8_t& cartridge_ram_at(cartridge_io_page_t page, uint8_t offset);
uint8_t cartridge_roml_at(cartridge_io_page_t page, uint8_t offset);

/// Pull and release the NMI line.
void cartridge_raise_nmi();
void cartridge_release_freeze();

/// Places the chips of a cartridge that has one 8 KB chip at $8000 and another at $A000.
std::optional<size_t> crt_place_by_address(const crt_chip_t& chip);

/// Places chips that are one bank each.
template <int Banks, size_t BankSize>
std::optional<size_t> crt_place_by_bank(const crt_chip_t& chip) {
    return chip.bank < Banks ? std::optional(chip.bank * BankSize) : std::nullopt;
}
