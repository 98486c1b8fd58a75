#include "c64/page_tables.h"

#include "c64/io_area.h"
#include "machine/cartridge/expansion_port.h"
#include "machine/memory.h"
#include "machine/memory_map.h"
#include "machine/reu.h"
#include "machine/rom.h"
#include "video/vicii/vic_ii.h"

#include <algorithm>
#include <span>

namespace {

struct area_t {
    int first_page;
    int page_count;

    int end_page() const { return first_page + page_count; }
};

constexpr area_t whole_memory = {0x00, 0x100};
constexpr area_t roml_area = {hi(cartridge_roml_start), 0x20};
constexpr area_t basic_area = {hi(basic_rom_start), 0x20};
constexpr area_t io_area = {hi(io_area_start), 0x10};
constexpr area_t kernal_area = {hi(kernal_rom_start), 0x20};

/// Makes an area read from a function, behind which there may be a plain array.
void map_read(mem_layout_t& layout, area_t area, read_func_t read,
              std::span<const uint8_t> bytes = {}) {
    for (int i = 0; i < area.page_count; ++i) {
        layout.read[area.first_page + i] = read;
        layout.base[area.first_page + i] = bytes.empty() ? nullptr : &bytes[i * 0x100];
    }
}

void map_store(mem_layout_t& layout, area_t area, store_func_t store) {
    for (auto& row : layout.store)
        std::fill_n(&row[area.first_page], area.page_count, store);
}

template <const auto& image>
uint8_t read_rom(uint16_t address) {
    return image[address % image.size()];
}

/// A store to a ROM's address goes to the RAM below it.
template <const auto& image>
void map_rom(mem_layout_t& layout, area_t area) {
    map_read(layout, area, read_rom<image>, image);
}

void mem_store_page_ff(uint16_t address, uint8_t value) {
    mem_store_ram(address, value);
    if (address == reu_trigger_address)
        reu_trigger();
}

/// The VIC-II hears of the stores into its own bank.
void map_vic_ii_bank(page_row_t<store_func_t>& row, int bank) {
    constexpr int pages_per_bank = 0x40;
    const auto pages = std::span(row).subspan(bank * pages_per_bank, pages_per_bank);
    std::ranges::fill(pages, vic_ii_store_vbank);
    pages[0x39] = vic_ii_store_vbank_39xx;
    pages[0x3F] = vic_ii_store_vbank_3fxx;
}

void map_ram(mem_layout_t& layout) {
    map_read(layout, whole_memory, mem_read_ram, mem_ram);
    map_store(layout, whole_memory, mem_store_ram);
    for (int bank = 0; bank < vbank_count; ++bank)
        map_vic_ii_bank(layout.store[bank], bank);
    map_store(layout, {0x00, 1}, mem_store_zero_page);
    map_store(layout, {0xFF, 1}, mem_store_page_ff);
}

void map_io(mem_layout_t& layout) {
    for (int page = io_area.first_page; page < io_area.end_page(); ++page) {
        const io_device_t device = io_device_at(u16(page << 8));
        map_read(layout, {page, 1}, device.read);
        map_store(layout, {page, 1}, device.store);
    }
}

/// The cartridge has its way whatever the processor port says.
void map_ultimax(mem_layout_t& layout) {
    map_read(layout, roml_area, cartridge_read_roml);
    map_store(layout, roml_area, cartridge_store_roml);
    map_read(layout, basic_area, cartridge_read_ultimax_a000);
    map_store(layout, basic_area, cartridge_store_ultimax_a000);
    map_io(layout);
    map_read(layout, kernal_area, cartridge_read_romh);
}

void map_by_port(mem_layout_t& layout, int config) {
    const bool loram = (config & config_loram) != 0;
    const bool hiram = (config & config_hiram) != 0;
    const bool charen = (config & config_charen) != 0;
    const bool exrom = (config & config_exrom) != 0;
    const bool game = (config & config_game) != 0;

    if (loram && hiram && exrom)
        map_read(layout, roml_area, cartridge_read_roml);
    if (hiram && game)
        map_read(layout, basic_area, cartridge_read_romh);
    if (loram && hiram && !game)
        map_rom<mem_basic_rom>(layout, basic_area);
    if ((loram || hiram) && charen)
        map_io(layout);
    if ((loram || hiram) && !charen)
        map_rom<mem_chargen_rom>(layout, io_area);
    if (hiram)
        map_rom<mem_kernal_rom>(layout, kernal_area);
}

/// Code is fetched straight from an array up to the last instruction that is sure to end in it.
void set_fetch_limits(mem_layout_t& layout) {
    constexpr uint8_t end_of_run = 0xFD;
    uint16_t limit = 0;
    for (int page = 0xFF; page >= 0; --page) {
        if (layout.base[page] == nullptr)
            limit = 0;
        else if (limit == 0 || layout.read[page] != layout.read[page + 1])
            limit = word(end_of_run, u8(page));
        layout.fetch_limit[page] = limit;
        layout.ram_fetch_limit[page] = layout.base[page] == &mem_ram[page << 8] ? limit : 0;
    }
}

} // namespace

void page_tables_init() {
    for (int config = 0; config < config_count; ++config) {
        mem_layout_t& layout = mem_layouts[config];
        map_ram(layout);
        if (config_is_ultimax(config))
            map_ultimax(layout);
        else
            map_by_port(layout, config);

        // Beside an 8 KB cartridge, the RAM below BASIC is not fetched from directly while the
        // kernal is in; so a load watchpoint there sees the fetches too.
        if ((config & ~config_charen) == (config_exrom | config_hiram))
            map_read(layout, basic_area, mem_read_ram);
        set_fetch_limits(layout);
    }
}
