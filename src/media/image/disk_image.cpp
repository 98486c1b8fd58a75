#include "media/image/disk_image.h"

#include "media/image/g64.h"
#include "services/bytes.h"
#include "services/file.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

log_t disk_image_log = LOG_ERR;

namespace {

/// A format without a header, which only its size gives away.
struct plain_format_t {
    disk_image_type_t type;
    int tracks;
    /// A byte for each sector follows the last one. It tells of read errors, and is ignored.
    bool has_error_bytes = false;

    int blocks() const { return disk_image_block_count(type, tracks); }
    size_t file_size() const { return blocks() * (sector_size + (has_error_bytes ? 1 : 0)); }
};

/// The first entry for a type is its standard size.
constexpr plain_format_t plain_formats[] = {
    {DISK_IMAGE_TYPE_D64, standard_1541_tracks},
    {DISK_IMAGE_TYPE_D64, standard_1541_tracks, true},
    {DISK_IMAGE_TYPE_D64, extended_1541_tracks},
    {DISK_IMAGE_TYPE_D64, extended_1541_tracks, true},
    {DISK_IMAGE_TYPE_D71, 70},
    {DISK_IMAGE_TYPE_D81, 80},
    {DISK_IMAGE_TYPE_D80, 77},
    {DISK_IMAGE_TYPE_D82, 154},
};

constexpr size_t q7n_magic_size = 4;
constexpr size_t q7n_tracks_offset = 7;
using q7n_header_t = std::array<uint8_t, 64>;
constexpr q7n_header_t q7n_blank_header = {67, 21, 65, 100, 1, 2, 1, standard_1541_tracks, 1, 0};

bool recognise(disk_image_t& image, disk_image_type_t type, int tracks) {
    image.type = type;
    image.tracks = tracks;
    log_info(disk_image_log, "%s disk image recognised: %s%s.", disk_image_type_name(type),
             image.name.c_str(), image.read_only ? " (read only)" : "");
    return true;
}

bool probe_plain(disk_image_t& image) {
    FILE* file = image.file.get();
    const auto* format =
        std::ranges::find(plain_formats, util_file_length(file), &plain_format_t::file_size);
    if (format == std::end(plain_formats))
        return false;

    std::vector<sector_t> blocks(format->blocks());
    std::rewind(file);
    const size_t readable = std::fread(blocks.data(), sector_size, blocks.size(), file);
    if (readable < blocks.size()) {
        log_error(disk_image_log, "Cannot read block %zu", readable);
        return false;
    }
    return recognise(image, format->type, format->tracks);
}

bool probe_g64(disk_image_t& image) {
    const auto tracks = g64_probe(image.file.get());
    return tracks && recognise(image, DISK_IMAGE_TYPE_G64, *tracks);
}

bool probe_q7n(disk_image_t& image) {
    q7n_header_t header;
    return util_file_read_at(image.file.get(), 0, header) &&
           std::equal(header.begin(), header.begin() + q7n_magic_size, q7n_blank_header.begin()) &&
           header[q7n_tracks_offset] <= max_1541_tracks &&
           recognise(image, DISK_IMAGE_TYPE_Q7N, header[q7n_tracks_offset]);
}

size_t block_offset(const disk_image_t& image, int block) {
    return (image.type == DISK_IMAGE_TYPE_Q7N ? sizeof(q7n_header_t) : 0) + block * sector_size;
}

/// A Q7N has only the tracks that its header names, so that has to grow with the file.
bool cover_track(disk_image_t& image, int track) {
    if (image.type != DISK_IMAGE_TYPE_Q7N)
        return true;
    std::array<uint8_t, 1> named;
    if (!util_file_read_at(image.file.get(), q7n_tracks_offset, named))
        return false;
    return track <= named[0] ||
           util_file_write_at(image.file.get(), q7n_tracks_offset, std::array{u8(image.tracks)});
}

/// Taking the owner's write permission away is how a user protects an image, and that must hold
/// for a user whom the host lets write anyway.
bool owner_may_write(const std::string& name) {
    std::error_code ignored;
    return (std::filesystem::status(name, ignored).permissions() &
            std::filesystem::perms::owner_write) != std::filesystem::perms::none;
}

bool is_open(const disk_image_t& image) {
    if (!image.file)
        log_error(disk_image_log, "Attempt to write without disk image.");
    return image.file != nullptr;
}

std::optional<std::vector<uint8_t>> blank_file(disk_image_type_t type) {
    if (type == DISK_IMAGE_TYPE_G64)
        return g64_blank_file();
    // A Q7N is a blank D64 behind its header. The file is made at its whole size at once: grown
    // behind the header, it made the compiler warn, wrongly, of a write past the header's end.
    const bool q7n = type == DISK_IMAGE_TYPE_Q7N;
    const auto* format =
        std::ranges::find(plain_formats, q7n ? DISK_IMAGE_TYPE_D64 : type, &plain_format_t::type);
    if (format == std::end(plain_formats))
        return std::nullopt;
    const size_t header_size = q7n ? q7n_blank_header.size() : 0;
    std::vector<uint8_t> file(header_size + format->file_size());
    std::copy_n(q7n_blank_header.begin(), header_size, file.begin());
    return file;
}

} // namespace

void disk_image_init() {
    if (disk_image_log == LOG_ERR)
        disk_image_log = log_open("Disk Access");
}

std::unique_ptr<disk_image_t> disk_image_open(const std::string& name, bool for_writing) {
    auto image = std::make_unique<disk_image_t>();
    image->name = name;
    if (for_writing && owner_may_write(name))
        image->file = zfopen(name, "r+");
    image->read_only = !image->file;
    if (image->read_only)
        image->file = zfopen(name, "r");
    if (!image->file) {
        log_error(disk_image_log, "Cannot open file `%s'.", name.c_str());
        return nullptr;
    }
    // The same file may be open on another unit, and must show its writes at once.
    std::setvbuf(image->file.get(), nullptr, _IONBF, 0);

    if (probe_plain(*image) || probe_g64(*image) || probe_q7n(*image))
        return image;
    return nullptr;
}

bool disk_image_close(disk_image_t& image) {
    return image.file && zfclose(std::move(image.file));
}

bool disk_image_create(const std::string& name, disk_image_type_t type) {
    const auto file = blank_file(type);
    if (!file)
        log_error(disk_image_log, "Wrong image type.  Cannot create disk image.");
    else if (!util_file_replace(name, *file))
        log_error(disk_image_log, "Cannot create disk image `%s'.", name.c_str());
    else
        return true;
    return false;
}

const char* disk_image_type_name(disk_image_type_t type) {
    switch (type) {
    case DISK_IMAGE_TYPE_Q7N: return "Q7N";
    case DISK_IMAGE_TYPE_G64: return "GCR";
    case DISK_IMAGE_TYPE_D64: return "D64";
    case DISK_IMAGE_TYPE_D71: return "D71";
    case DISK_IMAGE_TYPE_D81: return "D81";
    case DISK_IMAGE_TYPE_D80: return "D80";
    case DISK_IMAGE_TYPE_D82: return "D82";
    }
    return "Unknown";
}

bool disk_image_read_sector(const disk_image_t& image, sector_t& data, int track, int sector) {
    if (!is_open(image))
        return false;
    if (image.type == DISK_IMAGE_TYPE_G64)
        return g64_read_sector(image, data, track, sector);

    const auto block = disk_image_check_sector(image.type, track, sector);
    if (!block)
        log_error(disk_image_log, "Track %i, Sector %i out of bounds.", track, sector);
    else if (!util_file_read_at(image.file.get(), block_offset(image, *block), data))
        log_error(disk_image_log, "Error reading T:%i S:%i from disk image.", track, sector);
    else
        return true;
    return false;
}

bool disk_image_write_sector(disk_image_t& image, const sector_t& data, int track, int sector) {
    if (!is_open(image))
        return false;
    if (image.type == DISK_IMAGE_TYPE_G64)
        return g64_write_sector(image, data, track, sector);

    // A sector beyond the last track would give the file a size that no format has.
    const auto block = disk_image_check_sector(image.type, track, sector);
    if (!block || track > image.tracks)
        log_error(disk_image_log, "Track: %i, Sector: %i out of bounds.", track, sector);
    else if (!util_file_write_at(image.file.get(), block_offset(image, *block), data) ||
             !cover_track(image, track))
        log_error(disk_image_log, "Error writing T:%i S:%i to disk image.", track, sector);
    else
        return true;
    return false;
}

bool disk_image_extend(disk_image_t& image) {
    if (image.tracks >= extended_1541_tracks)
        return true;
    if (image.read_only || image.type == DISK_IMAGE_TYPE_G64 || !is_open(image))
        return false;

    FILE* file = image.file.get();
    const size_t old_length = util_file_length(file);
    const int old_tracks = std::exchange(image.tracks, extended_1541_tracks);
    const int first =
        disk_image_block_count(image.type, std::max(old_tracks, standard_1541_tracks));
    const int end = disk_image_block_count(image.type, extended_1541_tracks);
    const std::vector<uint8_t> zeros((end - first) * sector_size);
    if (util_file_write_at(file, block_offset(image, first), zeros) &&
        cover_track(image, extended_1541_tracks))
        return true;

    // Half an extension would leave a file that is no longer recognised.
    image.tracks = old_tracks;
    if (ftruncate(fileno(file), static_cast<off_t>(old_length)) != 0)
        log_error(disk_image_log, "Cannot restore the size of `%s'.", image.name.c_str());
    return false;
}
