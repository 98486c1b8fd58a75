// The cartridge as the computer's bus sees it: the ROML and ROMH areas and the two I/O pages. The
// memory map installs these functions, and all of them are safe to call with the port empty.
#pragma once

#include <array>
#include <cstdint>

/// The 8 KB that one of the ROML and ROMH select lines reaches at a time.
using cartridge_bank_t = std::array<uint8_t, 0x2000>;

constexpr uint16_t cartridge_roml_start = 0x8000;
constexpr uint16_t cartridge_romh_start = 0xA000; ///< In 16 KB mode.

/// Tells whether a cartridge is plugged in.
bool cartridge_attached();

/// Puts the cartridge into its start configuration, once a reset has rebuilt the memory map.
void cartridge_init_config();

/// $8000-$9FFF. Stores reach the cartridge in Ultimax mode only.
uint8_t cartridge_read_roml(uint16_t address);
void cartridge_store_roml(uint16_t address, uint8_t value);

/// $A000-$BFFF in 16 KB mode, $E000-$FFFF in Ultimax mode.
uint8_t cartridge_read_romh(uint16_t address);

/// $A000-$BFFF in Ultimax mode, where the computer selects nothing of its own.
uint8_t cartridge_read_ultimax_a000(uint16_t address);
void cartridge_store_ultimax_a000(uint16_t address, uint8_t value);

/// $DE00-$DEFF and $DF00-$DFFF. A read that no cartridge answers gives a random byte.
uint8_t cartridge_read_io1(uint16_t address);
void cartridge_store_io1(uint16_t address, uint8_t value);
uint8_t cartridge_read_io2(uint16_t address);
void cartridge_store_io2(uint16_t address, uint8_t value);

/// In Ultimax mode, returns the selected ROMH bank, whose upper half the VIC-II then sees at
/// $3000-$3FFF of each of its banks; otherwise returns null. The banks never move.
const cartridge_bank_t* cartridge_ultimax_romh();

/// Return the first bank of each area, for the monitor.
const cartridge_bank_t& cartridge_first_roml_bank();
const cartridge_bank_t& cartridge_first_romh_bank();
