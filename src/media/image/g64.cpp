#include "media/image/g64.h"

#include "services/bytes.h"
#include "services/file.h"
#include "services/util.h"

#include <algorithm>
#include <functional>
#include <span>
#include <string_view>

namespace {

constexpr std::string_view signature = "GCR-1541";
constexpr size_t version_offset = 8;
constexpr size_t half_tracks_offset = 9;
constexpr size_t max_size_offset = 10;
constexpr size_t header_size = 12;

constexpr int min_tracks = 35;
constexpr uint32_t min_track_size = 5000;
constexpr size_t length_size = 2;
constexpr size_t record_size = length_size + gcr_max_track_size;

/// A speed entry above this is the offset of a map with two bits for each byte of the track.
constexpr uint32_t fastest_zone = 3;

/// A track has two entries in each table: its own and that of the half track behind it.
constexpr size_t entry_size = 4;
constexpr size_t track_entries_size = 2 * entry_size;

constexpr size_t offset_entry(int track) {
    return header_size + track_entries_size * (track - 1);
}

constexpr size_t speed_entry(int track, int tracks) {
    return offset_entry(tracks + track);
}

constexpr size_t tables_end(int tracks) {
    return speed_entry(tracks + 1, tracks);
}

/// The start of the file, up to the end of its tables.
struct tables_t {
    int tracks;
    std::vector<uint8_t> bytes;

    /// No track of the file is longer. Writers give any size up to the largest that a G64 allows,
    /// some that of the longest track they wrote.
    uint32_t max_size() const { return get_le16(bytes, max_size_offset); }
    uint32_t offset(int track) const { return get_le32(bytes, offset_entry(track)); }
    uint32_t speed(int track) const { return get_le32(bytes, speed_entry(track, tracks)); }
};

std::optional<tables_t> read_tables(const disk_image_t& image) {
    tables_t tables{image.tracks, std::vector<uint8_t>(tables_end(image.tracks))};
    if (!util_file_read_at(image.file.get(), 0, tables.bytes))
        return std::nullopt;
    return tables;
}

bool read_failed() {
    log_error(disk_image_log, "Could not read GCR disk image.");
    return false;
}

size_t speed_map_size(uint32_t track_size) {
    return (track_size + 3) / 4;
}

/// A header may give any maximum up to what a track can hold.
bool max_size_is_valid(uint32_t max_size) {
    if (max_size != 0 && max_size <= gcr_max_track_size)
        return true;
    log_error(disk_image_log, "Import GCR: Invalid track field number.");
    return false;
}

/// Returns the length of a track as its record gives it, 0 for a track that the file does not
/// have, or nothing if the record or its speed map does not lie wholly behind the tables and within
/// the file, or the track is longer than the header allows or than a track can hold. The file may
/// have changed since it was opened, so its header is judged again.
std::optional<uint32_t> record_length(FILE* file, const tables_t& tables, int track) {
    const size_t offset = tables.offset(track);
    if (offset == 0)
        return 0;
    const uint32_t max_size = tables.max_size();
    if (!max_size_is_valid(max_size))
        return std::nullopt;
    std::array<uint8_t, length_size> length_field;
    if (offset < tables.bytes.size() || !util_file_read_at(file, offset, length_field)) {
        read_failed();
        return std::nullopt;
    }
    const uint32_t length = get_le16(length_field, 0);
    if (length < min_track_size || length > max_size || length > gcr_max_track_size) {
        log_error(disk_image_log, "Track field length %i is not supported.", length);
        return std::nullopt;
    }
    const uint32_t speed = tables.speed(track);
    const size_t end = util_file_length(file);
    if (offset + length_size + length > end ||
        (speed > fastest_zone &&
         (speed < tables.bytes.size() || speed + speed_map_size(length) > end))) {
        read_failed();
        return std::nullopt;
    }
    return length;
}

/// Every record is judged before a track is touched, so that a damaged file changes nothing.
bool records_are_whole(FILE* file, const tables_t& tables) {
    for (int track = 1; track <= tables.tracks; ++track)
        if (!record_length(file, tables, track))
            return false;
    return true;
}

/// A track that the file does not have is one endless sync.
void blank_track(gcr_track_t& data, uint32_t& size) {
    data.fill(0xff);
    size = gcr_zone_track_size[0];
}

bool read_record(FILE* file, const tables_t& tables, int track, gcr_track_t& data, uint32_t& size) {
    const auto length = record_length(file, tables, track);
    if (!length)
        return false;
    blank_track(data, size);
    if (*length == 0)
        return true;
    size = *length;
    return util_file_read_at(file, tables.offset(track) + length_size,
                             std::span(data).first(size)) ||
           read_failed();
}

bool disk_image_read_gcr_track(const disk_image_t& image, int track, gcr_track_t& data,
                               uint32_t& size) {
    const auto tables = read_tables(image);
    return tables ? read_record(image.file.get(), *tables, track, data, size) : read_failed();
}

bool read_speed_zones(FILE* file, uint32_t speed, uint32_t track_size, gcr_track_t& zones) {
    zones.fill(speed <= fastest_zone ? u8(speed) : 0);
    if (speed <= fastest_zone)
        return true;
    std::vector<uint8_t> map(speed_map_size(track_size));
    if (!util_file_read_at(file, speed, map))
        return read_failed();
    for (size_t i = 0; i < map.size() * 4; ++i)
        zones[i] = map[i / 4] >> (i % 4 * 2) & 3;
    return true;
}

/// Returns how many bytes a track's record may take where it is, without touching anything else.
size_t room_for_record(const tables_t& tables, int track) {
    const size_t offset = tables.offset(track);
    size_t room = offset >= tables.bytes.size() ? record_size : 0;
    for (size_t entry = header_size; entry < tables.bytes.size(); entry += entry_size) {
        const size_t other = get_le32(tables.bytes, entry);
        if (entry != offset_entry(track) && other >= offset)
            room = std::min(room, other - offset);
    }
    return room;
}

/// A track that has no place, or too small a one, moves to the end of the file. The table follows
/// last, so that it never names a record which is not there.
bool write_record(FILE* file, const tables_t& tables, int track, std::span<const uint8_t> gcr) {
    std::vector<uint8_t> record(record_size);
    put_le16(record, 0, u16(gcr.size()));
    std::ranges::copy(gcr, record.begin() + length_size);

    const size_t room = room_for_record(tables, track);
    if (room >= length_size + gcr.size())
        return util_file_write_at(file, tables.offset(track), std::span(record).first(room));

    const size_t end = util_file_length(file);
    if (end < tables.bytes.size() || !util_file_write_at(file, end, record)) {
        log_error(disk_image_log, "Could not extend GCR disk image.");
        return false;
    }
    std::array<uint8_t, entry_size> entry;
    put_le32(entry, 0, u32(end));
    return util_file_write_at(file, offset_entry(track), entry);
}

bool may_write_track(const disk_image_t& image, int track) {
    if (track < 1 || track > image.tracks)
        log_error(disk_image_log, "Track %i out of bounds.  Cannot write GCR sector", track);
    else if (!image.gcr)
        log_error(disk_image_log, "No GCR data available for writing.");
    else
        return true;
    return false;
}

std::span<uint8_t> track_of(gcr_t& gcr, int track) {
    return std::span(gcr.data[track - 1]).first(gcr.track_size[track - 1]);
}

} // namespace

std::optional<int> g64_probe(FILE* file) {
    std::array<uint8_t, 32> header;
    if (!util_file_read_at(file, 0, header)) {
        log_error(disk_image_log, "Cannot read image header.");
        return std::nullopt;
    }
    if (!util_starts_with(header, signature))
        return std::nullopt;

    // Only the header is judged here: the virtual drive can still read the intact tracks of a file
    // that the true drive, which needs every track, refuses.
    const int half_tracks = header[half_tracks_offset];
    if (header[version_offset] != 0)
        log_error(disk_image_log, "Import GCR: Wrong GCR image version.");
    else if (half_tracks < 2 * min_tracks || half_tracks > 2 * max_1541_tracks)
        log_error(disk_image_log, "Import GCR: Invalid number of tracks.");
    else if (max_size_is_valid(get_le16(header, max_size_offset)))
        return half_tracks / 2;
    return std::nullopt;
}

bool g64_read_sector(const disk_image_t& image, sector_t& data, int track, int sector) {
    if (track < 1 || track > image.tracks) {
        log_error(disk_image_log, "Track %i out of bounds.  Cannot read GCR track.", track);
        return false;
    }
    gcr_track_t from_file;
    uint32_t size = 0;
    if (!image.gcr && !disk_image_read_gcr_track(image, track, from_file, size)) {
        log_error(disk_image_log, "Cannot read track %i from GCR image.", track);
        return false;
    }
    const auto gcr = image.gcr ? track_of(*image.gcr, track) : std::span(from_file).first(size);
    if (gcr_read_sector(gcr, data, track, sector))
        return true;
    log_error(disk_image_log, "Cannot find track: %i sector: %i within GCR image.", track, sector);
    return false;
}

bool g64_write_sector(disk_image_t& image, const sector_t& data, int track, int sector) {
    if (!may_write_track(image, track))
        return false;
    const gcr_track_t before = image.gcr->data[track - 1];
    if (gcr_write_sector(track_of(*image.gcr, track), data, track, sector) &&
        disk_image_write_gcr_track(image, track))
        return true;
    // Reads come from the surface, which must not show what the file does not have.
    image.gcr->data[track - 1] = before;
    return false;
}

std::vector<uint8_t> g64_blank_file() {
    constexpr int tracks = max_1541_tracks;
    constexpr uint8_t blank_id = 0xa0;
    const gcr_block_t empty_block = gcr_make_block({});

    std::vector<uint8_t> file(tables_end(tracks));
    std::ranges::copy(signature, file.begin());
    file[half_tracks_offset] = 2 * tracks;
    put_le16(file, max_size_offset, gcr_max_track_size);
    for (int track = 1; track <= tracks; ++track) {
        const size_t offset = file.size();
        const int zone = gcr_speed_zone(track);
        file.resize(offset + record_size, 0xff);
        put_le32(file, offset_entry(track), u32(offset));
        put_le32(file, speed_entry(track, tracks), u32(zone));
        put_le16(file, offset, u16(gcr_zone_track_size[zone]));

        const auto gcr = std::span(file).subspan(offset + length_size);
        for (int sector = 0; disk_image_check_sector(DISK_IMAGE_TYPE_G64, track, sector); ++sector)
            gcr_convert_sector_to_gcr(empty_block, gcr.subspan(sector * gcr_sector_size), track,
                                      sector, blank_id, blank_id);
    }
    return file;
}

bool disk_image_read_gcr_image(disk_image_t& image) {
    const auto tables = read_tables(image);
    if (!tables)
        return read_failed();
    FILE* file = image.file.get();
    if (!records_are_whole(file, *tables))
        return false;
    gcr_t& gcr = *image.gcr;
    for (int track = 1; track <= max_1541_tracks; ++track) {
        const int entry = track - 1;
        if (track > image.tracks) {
            blank_track(gcr.data[entry], gcr.track_size[entry]);
            gcr.speed_zone[entry].fill(0);
            continue;
        }
        const uint32_t speed = tables->offset(track) != 0 ? tables->speed(track) : 0;
        if (!read_record(file, *tables, track, gcr.data[entry], gcr.track_size[entry]) ||
            !read_speed_zones(file, speed, gcr.track_size[entry], gcr.speed_zone[entry]))
            return false;
    }
    return true;
}

bool disk_image_write_gcr_track(disk_image_t& image, int track) {
    if (!may_write_track(image, track))
        return false;
    const auto tables = read_tables(image);
    if (!tables) {
        log_error(disk_image_log, "Could not read GCR disk image header.");
        return false;
    }
    // A single track that is too short, or longer than the header allows, would keep the whole
    // file from loading. The header may allow more, up to what any track can hold.
    const auto gcr = track_of(*image.gcr, track);
    std::array<uint8_t, 2> max_size;
    put_le16(max_size, 0, u16(gcr.size()));
    if (gcr.size() < min_track_size ||
        (gcr.size() > tables->max_size() &&
         !util_file_write_at(image.file.get(), max_size_offset, max_size)) ||
        !write_record(image.file.get(), *tables, track, gcr)) {
        log_error(disk_image_log, "Could not write GCR disk image.");
        return false;
    }

    const auto zones = std::span(image.gcr->speed_zone[track - 1]).first(gcr.size());
    if (std::ranges::adjacent_find(zones, std::not_equal_to()) != zones.end())
        log_error(disk_image_log, "Saving different speed zones is not supported yet.");
    else if (tables->speed(track) > fastest_zone)
        log_error(disk_image_log, "Adding new speed zones is not supported yet.");
    return true;
}
