// The VIC-II's view of memory: its 16 KB bank, the colour RAM, and the CPU's stores into them.
// Only characters are taken from the character ROM; all else comes from the RAM beneath it.
#include "video/vicii/chip.h"

#include "machine/cartridge/expansion_port.h"
#include "machine/maincpu.h"
#include "machine/rom.h"
#include "machine/upcalls.h"
#include "services/bytes.h"
#include "services/util.h"

#include <algorithm>

namespace {

// Turns the bank and the memory pointer register into the addresses of the chip's fetches, and
// makes changes take effect at the right cell of a line. Changed pointers, modes and idle bytes
// are handed to the raster together with their cell, and `vic_ii.placed` remembers the last ones
// so that equal values are not placed twice. A change of bank or RAM base first lets the chip
// catch up, so that earlier fetches still see the old memory. A store by the CPU does so only if a
// fetch or line end is due by the cycle of the write.
constexpr int sprite_pointer_offset = 0x3f8;

/// In Ultimax mode the last 4 KB of each bank show the upper half of the cartridge's ROMH.
constexpr int ultimax_window = 0x3000;
constexpr int ultimax_romh_half = 0x1000;

/// Otherwise the second 4 KB of banks 0 and 2 show the character ROM.
constexpr int chargen_select_bits = 0x7000;
constexpr int chargen_window = 0x1000;

const uint8_t* bank_ram(int offset) {
    return vic_ii.ram_base + vic_ii.vbank + offset;
}

const uint8_t* ram_or_cartridge(int offset, const cartridge_bank_t* romh) {
    // A null `romh` means that Ultimax mode is off. Otherwise offset 0x3800, for example, reads
    // ROMH at 0x3800 - 0x3000 + 0x1000 = 0x1800.
    if (romh && offset >= ultimax_window)
        return &(*romh)[offset - ultimax_window + ultimax_romh_half];
    return bank_ram(offset);
}

const uint8_t* video_matrix() {
    // Register bits 0x10 become offset 0x400, one step of 1 KB.
    return bank_ram((vic_ii.regs[vic_ii_memory_pointers] & vic_ii_matrix_bits) << 6);
}

const uint8_t* character_generator() {
    const int offset = (vic_ii.regs[vic_ii_memory_pointers] & vic_ii_chargen_bits) << 10;
    const cartridge_bank_t* const romh = cartridge_ultimax_romh();
    // The mask leaves out bit 15, which is how banks 0 and 2 both match: 0x8000 + 0x1000 gives
    // 0x1000 after masking. In bank 1, 0x4000 + 0x1000 gives 0x5000 and stays in RAM.
    if (!romh && ((vic_ii.vbank + offset) & chargen_select_bits) == chargen_window)
        return &mem_chargen_rom[offset - chargen_window];
    return ram_or_cartridge(offset, romh);
}

const uint8_t* bitmap() {
    return bank_ram((vic_ii.regs[vic_ii_memory_pointers] & vic_ii_bitmap_bit) << 10);
}

/// ECM pulls two address lines low, also for the accesses of the idle state.
vic_ii_idle_location_t idle_location_of_mode() {
    return vic_ii.regs[vic_ii_control_1] & vic_ii_ecm ? vic_ii_idle_location_t::extended_color
                                                      : vic_ii_idle_location_t::normal;
}

void place_idle_data(vic_ii_idle_location_t location, int cycle) {
    // The enumerator's value is itself the byte's offset in the bank.
    const int data = *bank_ram(static_cast<int>(location));
    raster_place_foreground(vic_ii.raster, vic_ii_cell_at(cycle), vic_ii.idle_data, data);
}

bool shows_idle_data() {
    return vic_ii.idle_data_location != vic_ii_idle_location_t::none;
}

void place_pointer(const uint8_t*& variable, const uint8_t*& placed, const uint8_t* pointer,
                   int cycle) {
    // The comparison is with the pointer last handed to the raster, not with the variable that the
    // drawing uses.
    if (pointer == placed)
        return;
    placed = pointer;
    raster_place_foreground(vic_ii.raster, vic_ii_cell_at(cycle), variable, pointer);
}

clk_t write_clk() {
    // The cycle of the write itself: one before the CPU's clock, or two while the
    // read-modify-write flag is 1.
    return maincpu_clk - maincpu_rmw_flag - 1;
}

bool chip_is_behind_write() {
    return write_clk() >= std::min(vic_ii.fetch_clk, vic_ii.draw_clk);
}

/// Kept out of line, since nearly every store of the CPU passes by here without need of it.
[[gnu::noinline]] void catch_up_and_store(uint16_t address, uint8_t value) {
    // The caller has already found something due, so the test comes last. The handlers move their
    // clocks on, and the loop ends when both lie after the write.
    do {
        if (write_clk() >= vic_ii.fetch_clk) {
            // A fetch that begins in the very cycle of the write already finds the new byte.
            if (write_clk() == vic_ii.fetch_clk)
                vic_ii.ram_base[address] = value;
            vic_ii_raster_fetch_alarm_handler(maincpu_clk - vic_ii.fetch_clk);
        }
        // A line that ends by the cycle of the write is drawn before the final store below.
        if (write_clk() >= vic_ii.draw_clk)
            vic_ii_raster_draw_alarm_handler(0);
    } while (chip_is_behind_write());
    vic_ii.ram_base[address] = value;
}

void store_near_idle_data(uint16_t address, uint8_t value, vic_ii_idle_location_t location) {
    // The store comes first for two reasons: the idle byte is read back from RAM, and catching up
    // may start a new line with another idle location. The modulo matches the same offset in every
    // bank.
    vic_ii_store_vbank(address, value);
    if (vic_ii.idle_data_location == location &&
        address % vic_ii_bank_size == static_cast<int>(location))
        place_idle_data(location, vic_ii_cycle_at(maincpu_clk));
}

} // namespace

void vic_ii_fetch_matrix(int first, int count) {
    const uint8_t* const matrix = video_matrix();
    const int vc = vic_ii.vc;
    // The row is read in two pieces when the video counter wraps within it.
    while (count > 0) {
        // With a matrix of 1024 cells, a counter of 1010 and 40 cells to read, the first piece is
        // 14 cells from offset 1010 and the second 26 cells from offset 0.
        const int offset = (vc + first) % vic_ii_matrix_size;
        const int piece = std::min(count, vic_ii_matrix_size - offset);
        std::copy_n(matrix + offset, piece, &vic_ii.vbuf[first]);
        std::copy_n(&vic_ii.color_ram[offset], piece, &vic_ii.cbuf[first]);
        first += piece;
        count -= piece;
    }
}

void vic_ii_fetch_sprite_data(int first, int last) {
    // The pointers follow the matrix address and are read from RAM even in Ultimax mode, while the
    // blocks they select may lie in ROMH.
    const uint8_t* const pointers = video_matrix() + sprite_pointer_offset;
    const cartridge_bank_t* const romh = cartridge_ultimax_romh();
    for (int sprite = first; sprite <= last; ++sprite) {
        const uint8_t* const block =
            ram_or_cartridge(pointers[sprite] * vic_ii_sprite_block_size, romh);
        const auto byte = [block, counter = vic_ii.sprite_dma[sprite].data_counter](int n) {
            // The mask wraps the counter within the block, so the block size has to be a power of
            // two.
            return u32(block[(counter + n) & (vic_ii_sprite_block_size - 1)]);
        };
        vic_ii.raster.sprite_status.fetch_data[sprite] = byte(0) << 16 | byte(1) << 8 | byte(2);
    }
}

void vic_ii_fetch_idle_data() {
    // While a row is displayed the location is none, which keeps later changes of bank or mode on
    // this line from placing an idle byte.
    vic_ii.idle_data_location =
        vic_ii.idle_state ? idle_location_of_mode() : vic_ii_idle_location_t::none;
    if (shows_idle_data())
        place_idle_data(vic_ii.idle_data_location, 0);
}

void vic_ii_update_memory_ptrs(int cycle) {
    if (shows_idle_data() && vic_ii.vbank != vic_ii.placed.vbank)
        place_idle_data(vic_ii.idle_data_location, cycle);
    // This is recorded only after the comparison above, which would otherwise never see a change.
    vic_ii.placed.vbank = vic_ii.vbank;
    place_pointer(vic_ii.chargen_ptr, vic_ii.placed.chargen_ptr, character_generator(), cycle);
    place_pointer(vic_ii.bitmap_ptr, vic_ii.placed.bitmap_ptr, bitmap(), cycle);
}

void vic_ii_update_video_mode(int cycle) {
    const int mode_bits = (vic_ii.regs[vic_ii_control_1] & (vic_ii_ecm | vic_ii_bmm)) |
                          (vic_ii.regs[vic_ii_control_2] & vic_ii_mcm);
    // ECM, BMM and MCM land on 4, 2 and 1. ECM with MCM is 0x50, which gives mode 5, the first
    // illegal one.
    const int mode = mode_bits >> 4;
    if (mode == vic_ii.placed.video_mode)
        return;
    vic_ii.placed.video_mode = mode;

    raster_t& raster = vic_ii.raster;
    // This covers modes 2 and 5 to 7. Multicolour bitmap, mode 3, keeps background colour 0.
    vic_ii.force_black_overscan = mode == VIC_II_MODE_BITMAP || mode >= VIC_II_MODE_ILLEGAL_TEXT;
    raster_place_background_color(
        raster, vic_ii_x_at(cycle),
        vic_ii.force_black_overscan ? 0 : vic_ii.regs[vic_ii_background_color_0]);
    raster_place_foreground(raster, vic_ii_cell_at(cycle), raster.video_mode, mode);
    if (shows_idle_data())
        place_idle_data(idle_location_of_mode(), cycle);
}

void vic_ii_set_vbank(int bank) {
    // Catching up has to come before the bank changes, or line ends and fetches already due would
    // use the new bank.
    const int cycle = vic_ii_catch_up_for_store();
    vic_ii.vbank = bank * vic_ii_bank_size;
    vic_ii_update_memory_ptrs(cycle);
}

void vic_ii_set_ram_base(uint8_t* base) {
    vic_ii_catch_up(maincpu_rmw_flag + 1);
    vic_ii.ram_base = base;
    // The placed pointers still lead into the old memory and have to be formed again from the new
    // base.
    vic_ii_update_memory_ptrs(vic_ii_cycle_at(maincpu_clk));
}

void vic_ii_store_vbank(uint16_t address, uint8_t value) {
    // While a frame is skipped, the byte is stored at once, without running what is due.
    if (chip_is_behind_write() && !vic_ii.raster.skip_frame)
        catch_up_and_store(address, value);
    else
        vic_ii.ram_base[address] = value;
}

void vic_ii_store_vbank_39xx(uint16_t address, uint8_t value) {
    store_near_idle_data(address, value, vic_ii_idle_location_t::extended_color);
}

void vic_ii_store_vbank_3fxx(uint16_t address, uint8_t value) {
    store_near_idle_data(address, value, vic_ii_idle_location_t::normal);
}

uint8_t colorram_read(uint16_t address) {
    // The RAM holds four bits per cell. The upper half is random, so two reads of the same cell
    // can differ there.
    return u8((util_random_byte() & ~vic_ii_color_bits) |
              vic_ii.color_ram[address % vic_ii_matrix_size]);
}

void colorram_store(uint16_t address, uint8_t value) {
    // Masking here keeps the upper bits clear, which lets the read combine them with random ones
    // by a plain OR.
    vic_ii.color_ram[address % vic_ii_matrix_size] = value & vic_ii_color_bits;
}
