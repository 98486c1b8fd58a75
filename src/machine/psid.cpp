/*
 * Parses a PSID music file and places it, with a small 6502 driver, in the C64's RAM.
 * `psid_load_file` reads the file into `player`, which keeps it, so `psid_init_driver` and
 * `psid_init_tune` can fill the RAM afresh after every reset. The option for the tune only notes a
 * number in `player`; it is compared with the file's songs when the tune is placed, so option and
 * file may come in either order. The driver learns about the tune through a block of parameters at
 * $0306.
 */
#include "machine/psid.h"

#include "machine/memory.h"
#include "machine/rom.h"
#include "services/bytes.h"
#include "services/cmdline.h"
#include "services/file.h"
#include "services/log.h"
#include "services/run_mode.h"
#include "services/util.h"
#include "services/zfile.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace {

// ---- The driver ----

constexpr auto driver = std::to_array<uint8_t>({
#include "psid_driver.inc"
});

// Its image holds the CPU's vectors, room for the parameters, and the code.
constexpr uint16_t driver_origin = 0x0300;
constexpr uint16_t driver_parameters = 0x0306;
// These addresses cut up the driver's image: 6 bytes of vectors, 14 bytes of room for the
// parameters, and the code from offset 20. They must agree with the way the driver was assembled.
constexpr uint16_t driver_code = 0x0314;
constexpr uint16_t cpu_vectors = 0xFFFA;

// ---- The file, whose numbers have their high byte first ----

constexpr size_t version_offset = 4;
constexpr size_t signature_size = 6;
constexpr size_t load_address_offset = 8;
constexpr size_t init_address_offset = 10;
constexpr size_t play_address_offset = 12;
constexpr size_t songs_offset = 14;
constexpr size_t start_song_offset = 16;
constexpr size_t speed_offset = 18;
constexpr size_t name_offset = 22;
constexpr size_t author_offset = 54;
constexpr size_t released_offset = 86;
// The text fields lie 32 bytes apart (22, 54, 86), and the last byte of each is left unread.
constexpr size_t max_text_length = 31;
constexpr size_t header_size_v1 = 118;
constexpr size_t header_size_v2 = 124;
constexpr size_t max_data_size = 0xFFFF;

struct psid_t {
    uint16_t load_address;
    uint16_t init_address;
    uint16_t play_address;
    int songs;
    int start_song; ///< Songs are counted from 1.
    uint32_t speed; ///< A song whose bit is set expects another rate than one call a PAL frame.
    std::string name;
    std::string author;
    std::string released;
    std::vector<uint8_t> data;
};

struct {
    std::optional<psid_t> psid;
    int tune = 0; ///< The song asked for, or 0 for the file's own choice.
} player;

std::nullopt_t damaged(const char* message) {
    log_info(LOG_DEFAULT, "PSID: %s", message);
    return std::nullopt;
}

// Reads in two steps, because the first 6 bytes hold the version and the version decides the
// header's size: 112 more bytes for version 1, 118 for version 2. On success the file stands right
// behind the header, where `read_psid` goes on.
std::optional<psid_t> read_header(FILE* file) {
    std::array<uint8_t, header_size_v2> buffer{};
    const std::span<uint8_t> header = buffer;
    if (!util_file_read(file, header.first(signature_size)) || !util_starts_with(header, "PSID"))
        return std::nullopt;

    const int version = get_be16(header, version_offset);
    if (version != 1 && version != 2) {
        log_error(LOG_DEFAULT, "PSID: Unknown version number: %d.", version);
        return std::nullopt;
    }
    const size_t size = version == 1 ? header_size_v1 : header_size_v2;
    if (!util_file_read(file, header.first(size).subspan(signature_size)))
        return damaged("Error reading header.");

    const auto text_at = [&](size_t offset) {
        // A field without a zero byte keeps all its 31 characters, since `substr` takes `npos` as
        // "to the end".
        const std::string_view field = util_as_text(header.subspan(offset, max_text_length));
        return std::string(field.substr(0, field.find('\0')));
    };
    return psid_t{.load_address = get_be16(header, load_address_offset),
                  .init_address = get_be16(header, init_address_offset),
                  .play_address = get_be16(header, play_address_offset),
                  .songs = get_be16(header, songs_offset),
                  .start_song = get_be16(header, start_song_offset),
                  .speed = get_be32(header, speed_offset),
                  .name = text_at(name_offset),
                  .author = text_at(author_offset),
                  .released = text_at(released_offset)};
}

std::optional<psid_t> read_psid(FILE* file) {
    std::optional<psid_t> psid = read_header(file);
    if (!psid)
        return std::nullopt;

    // Without a load address in the header, the data start with one, as a program file does.
    if (psid->load_address == 0) {
        std::array<uint8_t, 2> address{};
        if (!util_file_read(file, address))
            return damaged("Error reading load address.");
        // Unlike the header's numbers, this one has its low byte first: 00 10 means $1000. The two
        // bytes are used up here and do not become part of the data.
        psid->load_address = get_le16(address, 0);
    }
    // This has to come after the load address is settled, or a file with zeros in both fields
    // would keep an init address of 0.
    if (psid->init_address == 0)
        psid->init_address = psid->load_address;

    std::optional<std::vector<uint8_t>> data = util_file_read_rest(file, max_data_size);
    if (!data)
        return damaged(std::ferror(file) ? "Error reading data." : "More than 64K data.");
    psid->data = std::move(*data);
    return psid;
}

// Bypasses the memory configuration, so the bytes reach RAM even where a ROM or the I/O area is
// mapped.
void store_in_ram(uint16_t address, std::span<const uint8_t> bytes) {
    for (const uint8_t byte : bytes)
        mem_store_ram(address++, byte);
}

int choose_song(const psid_t& psid) {
    if (player.tune == 0)
        return psid.start_song;
    // A negative number or one above the file's count falls back to the file's own choice, with a
    // warning.
    if (player.tune >= 1 && player.tune <= psid.songs)
        return player.tune;
    log_info(LOG_DEFAULT, "Warning: Tune out of range.\n");
    return psid.start_song;
}

bool cmdline_psid() {
    psid_mode = true;
    return true;
}

bool cmdline_tune(const std::string& number) {
    player.tune = util_string_to_int(number);
    return true;
}

} // namespace

bool psid_init_cmdline_options() {
    return cmdline_register_options({
        cmdline_call("-psid", cmdline_psid, "PSID mode"),
        cmdline_call_with("-tune", "<number>", cmdline_tune, "Specify PSID tune <number>"),
    });
}

bool psid_load_file(const std::string& name) {
    const zfile_ptr file = zfopen(name, "rb");
    if (!file)
        return false;
    // A file that could not be opened has left the previous tune in place. One that is opened and
    // then rejected clears it.
    player.psid = read_psid(file.get());
    return player.psid.has_value();
}

void psid_init_driver() {
    // The CPU comes out of reset with the kernal mapped; the driver then switches it out.
    const auto vectors = std::span(driver).first(driver_parameters - driver_origin);
    uint16_t address = cpu_vectors;
    // Fills $FFFA to $FFFF. The last increment wraps the address to 0, which is no longer used.
    for (const uint8_t byte : vectors)
        rom_store(address++, byte);
    // The CPU finds this copy once the kernal is switched out.
    store_in_ram(cpu_vectors, vectors);

    store_in_ram(driver_code, std::span(driver).subspan(driver_code - driver_origin));
}

void psid_init_tune() {
    constexpr uint8_t full_volume = 0x0F;
    // The low three bits are 101: with HIRAM low, BASIC and the kernal give way to RAM, while
    // LORAM and CHAREN keep the I/O area visible.
    constexpr uint8_t ram_and_io = 0x35;

    if (!player.psid)
        return;
    const psid_t& psid = *player.psid;
    log_info(LOG_DEFAULT, "\n%s\n%s\n%s\n", psid.name.c_str(), psid.author.c_str(),
             psid.released.c_str());
    if (psid.speed != 0)
        log_info(LOG_DEFAULT, "Warning: Cannot play at NTSC speed\n");
    const int song = choose_song(psid);
    log_info(LOG_DEFAULT, "Playing tune %d of %d.\n", song, psid.songs);

    // Seven bytes, $0306 to $030C, whose order is fixed by the driver. The song is passed counted
    // from 0, so song 3 goes in as 2.
    store_in_ram(driver_parameters,
                 std::array{lo(psid.init_address), hi(psid.init_address), lo(psid.play_address),
                            hi(psid.play_address), u8(song - 1), full_volume, ram_and_io});
    store_in_ram(psid.load_address, psid.data);
}
