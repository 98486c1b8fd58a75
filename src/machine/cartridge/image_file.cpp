/*
 * Turns a cartridge file into a hardware description and a zero-padded ROM image, or into nothing
 * if the file does not fit. A raw dump is read in one piece, with the hardware taken from the
 * requested type. A CRT file is identified by its header: type 0 is judged by its first chip, and
 * for other types read_chips lets the hardware's crt_format_t say how many packets to read and
 * where each belongs. The functions read one after another from the same file position, so their
 * order is part of the format.
 */
#include "machine/cartridge/image_file.h"

#include <span>
#include <string_view>

#include "services/bytes.h"
#include "services/file.h"
#include "services/util.h"

namespace {

constexpr std::string_view crt_signature = "C64 CARTRIDGE   ";
constexpr size_t crt_header_size = 64;
constexpr size_t crt_hardware_type_offset = 22;
constexpr size_t chip_header_size = 16;
constexpr size_t chip_bank_low_offset = 11;
constexpr size_t chip_address_high_offset = 12;
constexpr size_t chip_size_high_offset = 14;
constexpr size_t ultimax_romh_start = 0xE000;
constexpr size_t page_size = 0x100;

// CARTRIDGE_CRT has no entry, since its hardware is known only once the file's header has been
// read. Callers must expect null for it and for unknown numbers.
const cartridge_hardware_t* find_hardware(int type) {
    switch (type) {
    case CARTRIDGE_IEEE488: return &ieee488_interface_hardware;
    case CARTRIDGE_ATOMIC_POWER: return &atomic_power_hardware;
    case CARTRIDGE_SUPER_SNAPSHOT: return &super_snapshot_hardware;
    case CARTRIDGE_GENERIC_8KB: return &generic_8kb_hardware;
    case CARTRIDGE_GENERIC_16KB: return &generic_16kb_hardware;
    case CARTRIDGE_ACTION_REPLAY: return &action_replay_hardware;
    case CARTRIDGE_KCS_POWER: return &kcs_power_hardware;
    case CARTRIDGE_FINAL_III: return &final_iii_hardware;
    case CARTRIDGE_SIMONS_BASIC: return &simons_basic_hardware;
    case CARTRIDGE_OCEAN: return &ocean_hardware;
    case CARTRIDGE_FUN_PLAY: return &fun_play_hardware;
    case CARTRIDGE_SUPER_GAMES: return &super_games_hardware;
    default: return nullptr;
    }
}

/// Reads a cartridge whose ROM is one run of bytes.
std::optional<cartridge_t> read_rom(FILE* file, const cartridge_hardware_t& hardware, size_t offset,
                                    size_t size) {
    cartridge_t cartridge{hardware};
    // The offset and size together must stay within the image of 256 KB, because subspan does not
    // promise a check.
    if (!util_file_read(file, std::span(cartridge.image.bytes).subspan(offset, size)))
        return std::nullopt;
    return cartridge;
}

/// The numbers in a packet's header are big-endian words, of which one byte each matters. Its own
/// length field is not relied upon.
std::optional<crt_chip_t> read_chip_header(FILE* file) {
    std::array<uint8_t, chip_header_size> header{};
    if (!util_file_read(file, header))
        return std::nullopt;
    return crt_chip_t{.bank = header[chip_bank_low_offset],
                      .page = header[chip_address_high_offset],
                      .pages = header[chip_size_high_offset]};
}

/// A cartridge without registers is told by the place and the size of its first chip.
std::optional<cartridge_t> read_normal_crt(FILE* file) {
    const std::optional<crt_chip_t> chip = read_chip_header(file);
    // Without the test for zero pages, an empty chip at $8000 would pass as an 8 KB cartridge.
    if (!chip || chip->pages == 0)
        return std::nullopt;
    const size_t address = chip->page * page_size;
    const size_t size = chip->pages * page_size;
    // A smaller chip is rounded up to the next kind: 0x30 pages are 12 KB, which become a 16 KB
    // cartridge with zeros at the end.
    if (address == cartridge_roml_start && size <= size_16k)
        return read_rom(file, size <= size_8k ? generic_8kb_hardware : generic_16kb_hardware, 0,
                        size);
    // The chip must end exactly at the top of memory, where the processor's vectors lie. A 4 KB
    // chip has page 0xF0 and 0x10 pages, so it goes to offset 0x1000 and fills the upper half of
    // the bank.
    if (address >= ultimax_romh_start && address + size == ultimax_romh_start + size_8k)
        return read_rom(file, ultimax_hardware, address % size_8k, size);
    return std::nullopt;
}

// Hardware that a CRT header can name must set place, which is called without a check for null.
// Packets may come in any order, and one that repeats a place overwrites the earlier one.
std::optional<cartridge_t> read_chips(FILE* file, const cartridge_hardware_t& hardware) {
    const crt_format_t& format = hardware.crt;
    const bool open_ended = format.chips == crt_format_t::until_end_of_file;
    cartridge_t cartridge{hardware};
    for (int count = 0; open_ended || count < format.chips; ++count) {
        const std::optional<crt_chip_t> chip = read_chip_header(file);
        // With an open-ended format, running out of file is the normal end. With a fixed count, or
        // after a read error, the missing header leaves the offset empty and the whole file is
        // refused.
        if (!chip && open_ended && std::feof(file))
            break;
        const std::optional<size_t> offset = chip ? format.place(*chip) : std::nullopt;
        // The amount read is the format's chip size, not the size in the packet, so a packet of
        // another size would put the next header out of step.
        if (!offset ||
            !util_file_read(file,
                            std::span(cartridge.image.bytes).subspan(*offset, format.chip_size)))
            return std::nullopt;
    }
    return cartridge;
}

std::optional<cartridge_t> read_crt(FILE* file) {
    std::array<uint8_t, crt_header_size> header{};
    if (!util_file_read(file, header) || !util_starts_with(header, crt_signature))
        return std::nullopt;
    const int type = get_be16(header, crt_hardware_type_offset);
    if (type == CARTRIDGE_CRT)
        return read_normal_crt(file);
    const cartridge_hardware_t* hardware = find_hardware(type);
    return hardware ? read_chips(file, *hardware) : std::nullopt;
}

} // namespace

std::optional<size_t> crt_place_by_address(const crt_chip_t& chip) {
    if (!chip.at_roml_or_romh())
        return std::nullopt;
    // Page 0x80 gives offset 0 and page 0xA0 gives 0x2000, which are the ROML and ROMH of bank 0
    // in the paired layout. The test above keeps the subtraction from going below zero.
    return chip.page * page_size - cartridge_roml_start;
}

bool cartridge_is_file_type(cartridge_type_t type) {
    const cartridge_hardware_t* hardware = find_hardware(type);
    // The null test is needed for numbers that find_hardware does not know, which may come
    // straight from the settings.
    return type == CARTRIDGE_CRT || (hardware && hardware->raw_size != 0);
}

std::optional<cartridge_t> cartridge_read_file(cartridge_type_t type, const std::string& name) {
    const file_ptr file = util_file_open(name, "rb");
    if (!file || !cartridge_is_file_type(type))
        return std::nullopt;
    const cartridge_hardware_t* raw = find_hardware(type);
    // Unknown types were turned away above, so null can only mean CARTRIDGE_CRT here.
    return raw ? read_rom(file.get(), *raw, 0, raw->raw_size) : read_crt(file.get());
}
