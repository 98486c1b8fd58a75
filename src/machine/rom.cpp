/*
 * Finds the ROM image behind a C64 address and reads or changes its bytes, whatever is mapped
 * there at the moment.
 */
#include "machine/rom.h"

#include <span>

std::array<uint8_t, 0x2000> mem_basic_rom;
std::array<uint8_t, 0x1000> mem_chargen_rom;
std::array<uint8_t, 0x2000> mem_kernal_rom;

namespace {

struct placed_rom_t {
    size_t start;
    std::span<uint8_t> image;
};

constexpr placed_rom_t roms[] = {
    {basic_rom_start, mem_basic_rom},
    {chargen_rom_start, mem_chargen_rom},
    {kernal_rom_start, mem_kernal_rom},
};

// The places do not overlap, and $C000 to $CFFF belongs to none. The kernal ends at $10000, which
// needs more than 16 bits.
uint8_t* rom_byte(uint16_t address) {
    for (const auto& [start, image] : roms) {
        if (address >= start && address < start + image.size())
            return &image[address - start];
    }
    return nullptr;
}

} // namespace

bool rom_covers(uint16_t address) {
    return rom_byte(address) != nullptr;
}

uint8_t rom_read(uint16_t address) {
    const uint8_t* byte = rom_byte(address);
    return byte != nullptr ? *byte : 0;
}

void rom_store(uint16_t address, uint8_t value) {
    if (uint8_t* byte = rom_byte(address))
        *byte = value;
}
