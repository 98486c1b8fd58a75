// The images of the kernal, BASIC and character ROMs.

#pragma once

#include <array>
#include <cstdint>

constexpr uint16_t basic_rom_start = 0xA000;
constexpr uint16_t chargen_rom_start = 0xD000;
constexpr uint16_t kernal_rom_start = 0xE000;

extern std::array<uint8_t, 0x2000> mem_basic_rom;
extern std::array<uint8_t, 0x1000> mem_chargen_rom;
extern std::array<uint8_t, 0x2000> mem_kernal_rom;

/// Says whether one of the three ROMs has its place at an address.
bool rom_covers(uint16_t address);

/// Reads the ROM that has its place at an address, whether or not it is mapped; 0 if there is none.
uint8_t rom_read(uint16_t address);

/// Changes a byte of the image that has its place at an address, if there is one.
void rom_store(uint16_t address, uint8_t value);
