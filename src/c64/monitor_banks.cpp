/*
 * Lets the monitor read, peek at and write memory through a chosen bank, and offers these
 * functions in one table of pointers. A bank's name is first turned into its number, which then
 * selects the path of each access. The cpu bank uses the CPU's own access functions, while the
 * others go straight to a device, cartridge, ROM or RAM. Reads fall back from cartridge to ROM to
 * RAM.
 */
#include "c64/monitor_banks.h"

#include "c64/io_area.h"
#include "machine/cartridge/expansion_port.h"
#include "machine/maincpu.h"
#include "machine/memory.h"
#include "machine/rom.h"

#include <algorithm>

namespace {

enum bank_t { bank_cpu, bank_ram, bank_rom, bank_io, bank_cart };

constexpr std::array bank_names = {"default", "cpu", "ram", "rom", "io", "cart"};
// Parallel to `bank_names`, so both must change together: "default" at index 0 and "ram" at index
// 2 both give `bank_ram`.
constexpr std::array bank_numbers = {bank_ram, bank_cpu, bank_ram, bank_rom, bank_io, bank_cart};

std::span<const char* const> mem_bank_list() {
    return bank_names;
}

std::optional<int> mem_bank_from_name(std::string_view name) {
    for (size_t i = 0; i < bank_names.size(); ++i) {
        if (name == bank_names[i])
            return bank_numbers[i];
    }
    return std::nullopt;
}

uint8_t read_rom_bank(uint16_t address) {
    return rom_covers(address) ? rom_read(address) : mem_ram[address];
}

uint8_t read_cart_bank(uint16_t address) {
    // Splits the address into a block start and an offset: if a bank has 0x2000 bytes, 0x8123
    // gives 0x8000 and 0x0123.
    const size_t offset = address % sizeof(cartridge_bank_t);
    switch (address - offset) {
    case cartridge_roml_start: return cartridge_first_roml_bank()[offset];
    case cartridge_romh_start: return cartridge_first_romh_bank()[offset];
    default: return read_rom_bank(address);
    }
}

uint8_t mem_bank_read(int bank, uint16_t address) {
    switch (bank) {
    case bank_cpu: return mem_read(address);
    case bank_rom: return read_rom_bank(address);
    case bank_io:
        return in_io_area(address) ? io_device_at(address).read(address) : read_cart_bank(address);
    case bank_cart: return read_cart_bank(address);
    default: return mem_ram[address];
    }
}

uint8_t mem_bank_peek(int bank, uint16_t address) {
    if (bank == bank_io && in_io_area(address))
        return io_device_at(address).peek(address);
    return mem_bank_read(bank, address);
}

void mem_bank_write(int bank, uint16_t address, uint8_t value) {
    // These banks show ROM here, so a store is dropped instead of changing the hidden RAM;
    // `bank_ram` does reach it.
    const bool write_protected = (bank == bank_rom || bank == bank_io) && rom_covers(address);
    if (bank == bank_cpu)
        mem_store(address, value);
    else if (bank == bank_io && in_io_area(address))
        io_device_at(address).store(address, value);
    else if (!write_protected)
        mem_ram[address] = value;
}

} // namespace

monitor_interface_t maincpu_monitor_interface = {
    .cpu_regs = &maincpu_regs,
    .int_status = &maincpu_int_status,
    .clk = &maincpu_clk,
    .current_bank = bank_cpu,
    .mem_bank_list = mem_bank_list,
    .mem_bank_from_name = mem_bank_from_name,
    .mem_bank_read = mem_bank_read,
    .mem_bank_peek = mem_bank_peek,
    .mem_bank_write = mem_bank_write,
    .toggle_watchpoints = mem_toggle_watchpoints,
};
