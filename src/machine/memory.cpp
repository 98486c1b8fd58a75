/*
 * Turns the processor port, EXROM and GAME into a configuration number that selects a memory
 * layout, and sends each access through the handler that the layout holds for the address's page.
 * The store handlers depend on the VIC-II's bank as well. A change to the port or the lines has to
 * be followed by `mem_update_config`, which selects the rows again, refreshes the port's image in
 * RAM and reports the tape lines. While watchpoints are on, the row pointers lead to handlers that
 * note the access and then pass it on to the layout.
 */
#include "machine/memory.h"

#include "core/upcalls.h"
#include "machine/cartridge/expansion_port.h"
#include "machine/kernal_variables.h"
#include "machine/memory_map.h"
#include "machine/rom.h"
#include "machine/upcalls.h"

#include <optional>

std::array<uint8_t, 0x10000> mem_ram;
bool mem_exrom;
bool mem_game;
pport_t pport;

std::array<mem_layout_t, config_count> mem_layouts;
const mem_layout_t* mem_layout = &mem_layouts[0];
const page_row_t<read_func_t>* mem_read_row = &mem_layouts[0].read;
const page_row_t<store_func_t>* mem_store_row = &mem_layouts[0].store[0];

namespace {

constexpr uint8_t port_banking = config_loram | config_hiram | config_charen;
constexpr uint8_t port_tape_write = 0x08;
constexpr uint8_t port_tape_sense = 0x10;
constexpr uint8_t port_tape_motor = 0x20;

// BASIC's pointers.
constexpr uint16_t basic_text_start = 0x2B;
constexpr uint16_t basic_variables_start = 0x2D;
constexpr uint16_t basic_arrays_start = 0x2F;
constexpr uint16_t basic_arrays_end = 0x31;

struct {
    int config = 0;
    int vbank = 0;
    bool watching = false;
    bool tape_sense = false;

    /// A cartridge may be plugged in before there is a datasette to talk to.
    bool was_reset = false;
    // Empty until the first report, and so unequal to either level: the first report after a reset
    // always goes out.
    std::optional<bool> reported_motor;
    std::optional<bool> reported_write_level;
} state;

uint8_t read_watch(uint16_t address) {
    mon_watch_note_load(address, MEMSPACE_COMPUTER);
    // This goes through the layout's own row, because `mem_read_row` leads back to this function
    // while watching is on.
    return mem_layout->read[hi(address)](address);
}

void store_watch(uint16_t address, uint8_t value) {
    mon_watch_note_store(address, MEMSPACE_COMPUTER);
    mem_layout->store[state.vbank][hi(address)](address, value);
}

template <typename Function>
constexpr page_row_t<Function> row_of(Function function) {
    page_row_t<Function> row;
    row.fill(function);
    return row;
}

constexpr auto read_watch_row = row_of(read_watch);
constexpr auto store_watch_row = row_of(store_watch);

void select_rows() {
    mem_layout = &mem_layouts[state.config];
    mem_read_row = state.watching ? &read_watch_row : &mem_layout->read;
    mem_store_row = state.watching ? &store_watch_row : &mem_layout->store[state.vbank];
}

/// The banking lines and the sense line are pulled up and the motor line is pulled down. The other
/// pins float, and hold their last level.
uint8_t port_read_back() {
    int inputs = (pport.data_out | port_banking | port_tape_sense) & ~port_tape_motor;
    if (state.tape_sense)
        inputs &= ~port_tape_sense;
    // With direction 0x2F and data 0x37, the outputs give 0x27 and the pulled-up sense line adds
    // 0x10, so 0x37 is read, or 0x27 while a tape button is pressed (bits 6 and 7 having last been
    // low).
    return u8((pport.dir & pport.data) | (~pport.dir & inputs));
}

void report_tape_lines() {
    // The motor runs while its line is low, be it driven low or an input that is pulled down. The
    // write line below counts as high when it is an input.
    const bool motor = (pport.dir & pport.data & port_tape_motor) == 0;
    if (motor != state.reported_motor) {
        state.reported_motor = motor;
        datasette_set_motor(motor);
    }
    const bool write_level = ((~pport.dir | pport.data) & port_tape_write) != 0;
    if (write_level != state.reported_write_level) {
        state.reported_write_level = write_level;
        datasette_toggle_write_bit(write_level);
    }
}

[[gnu::noinline]] void store_port(uint8_t& port_register, uint8_t value) {
    if (port_register == value)
        return;
    port_register = value;
    mem_update_config();
}

} // namespace

uint8_t mem_read(uint16_t address) {
    return (*mem_read_row)[hi(address)](address);
}

uint16_t mem_read_word(uint16_t address) {
    // The low byte is read first, in a statement of its own, since a read can have side effects.
    // The second address wraps from 0xFFFF to 0.
    const uint8_t low = mem_read(address);
    return word(low, mem_read(u16(address + 1)));
}

void mem_store(uint16_t address, uint8_t value) {
    (*mem_store_row)[hi(address)](address, value);
}

uint8_t mem_read_ram(uint16_t address) {
    return mem_ram[address];
}

void mem_store_ram(uint16_t address, uint8_t value) {
    mem_ram[address] = value;
}

void mem_store_zero_page(uint16_t address, uint8_t value) {
    if (address > port_data) [[likely]]
        mem_ram[address] = value;
    else
        store_port(address == port_direction ? pport.dir : pport.data, value);
}

void mem_powerup() {
    // Blocks of 64 bytes alternate: 0x00 from address 0, 0xFF from 0x40, 0x00 again from 0x80.
    for (size_t address = 0; address < mem_ram.size(); ++address)
        mem_ram[address] = (address & 0x40) != 0 ? 0xFF : 0x00;
}

void mem_initialize_memory() {
    state.was_reset = true;
    pport = {};
    mem_exrom = mem_game = false;
    mem_update_config();
    cartridge_init_config();
    // The VIC-II was reset while GAME and EXROM were still as the program had left them, and it
    // sees its bank through them: in the Ultimax mode of a frozen cartridge it finds no character
    // ROM.
    vic_ii_set_vbank(state.vbank);
}

void mem_update_config() {
    // A banking pin set to input counts as high. Direction 0x2F with data 0x36 leaves only LORAM
    // low.
    state.config = ((~pport.dir | pport.data) & port_banking) | (mem_exrom ? config_exrom : 0) |
                   (mem_game ? config_game : 0);
    select_rows();

    // Driven pins take the new level and the others keep their last. `port_read_back` needs this
    // result, so it has to come first.
    pport.data_out = u8((pport.dir & pport.data) | (~pport.dir & pport.data_out));
    // The CPU reads the zero page straight from RAM, so the port's two registers must be mirrored
    // there.
    mem_ram[port_direction] = pport.dir;
    mem_ram[port_data] = port_read_back();
    if (state.was_reset)
        report_tape_lines();
}

void mem_set_exrom(bool level) {
    // The argument is the level of the line, which is active low, while the flag tells that it is
    // asserted.
    mem_exrom = !level;
    mem_update_config();
}

void mem_set_tape_sense(bool pressed) {
    state.tape_sense = pressed;
    mem_update_config();
}

void mem_set_vbank(int bank) {
    state.vbank = bank;
    select_rows();
    vic_ii_set_vbank(bank);
}

bool mem_rom_trap_allowed(uint16_t address) {
    return address >= kernal_rom_start && (state.config & config_hiram) != 0 &&
           !config_is_ultimax(state.config);
}

void mem_toggle_watchpoints(bool on) {
    state.watching = on;
    select_rows();
}

basic_text_t mem_get_basic_text() {
    return {get_le16(mem_ram, basic_text_start), get_le16(mem_ram, basic_variables_start)};
}

void mem_set_basic_text(uint16_t start, uint16_t end) {
    for (const uint16_t pointer : {basic_text_start, kernal_load_start})
        put_le16(mem_ram, pointer, start);
    // All three pointers get the same end, which leaves the program without variables or arrays.
    for (const uint16_t pointer :
         {basic_variables_start, basic_arrays_start, basic_arrays_end, kernal_load_end})
        put_le16(mem_ram, pointer, end);
}
