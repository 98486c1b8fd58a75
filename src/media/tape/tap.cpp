#include "media/tape/tap.h"

#include <algorithm>
#include <array>

#include "services/bytes.h"
#include "services/file.h"
#include "services/util.h"

namespace {

constexpr std::string_view magic = "C64-TAPE-RAW";
constexpr size_t header_version = 12;
constexpr size_t header_data_length = 16;
constexpr size_t header_size = 20;

constexpr size_t shortest_data = 3;
constexpr size_t longest_data = 256 << 20; // More than a day of tape.

} // namespace

std::optional<tap_t> tap_open(const std::string& path) {
    tap_t tap{.file_name = path, .stream = zfopen(path, "r+")};
    if (!tap.stream) {
        tap.stream = zfopen(path, "r");
        tap.read_only = true;
    }
    if (!tap.stream)
        return std::nullopt;
    // A write that failed must not linger in a buffer, to land somewhere else later.
    std::setvbuf(tap.stream.get(), nullptr, _IONBF, 0);

    std::array<uint8_t, header_size> header;
    if (!util_file_read(tap.stream.get(), header) || !util_starts_with(header, magic))
        return std::nullopt;
    // The length in the header is wrong in many images, so the file's own end counts.
    auto data = util_file_read_rest(tap.stream.get(), longest_data);
    if (!data || data->size() < shortest_data)
        return std::nullopt;
    tap.version = header[header_version];
    tap.data = std::move(*data);
    return tap;
}

std::optional<uint8_t> tap_read_byte(tap_t& tap) {
    if (tap.position >= tap.data.size())
        return std::nullopt;
    return tap.data[tap.position++];
}

bool tap_write(tap_t& tap, std::span<const uint8_t> bytes) {
    if (!util_file_write_at(tap.stream.get(), header_size + tap.position, bytes))
        return false;
    tap.data.resize(std::max(tap.data.size(), tap.position + bytes.size()));
    std::ranges::copy(bytes, &tap.data[tap.position]);
    tap.position += bytes.size();

    std::array<uint8_t, 4> length;
    put_le32(length, 0, u32(tap.data.size()));
    return util_file_write_at(tap.stream.get(), header_data_length, length);
}
