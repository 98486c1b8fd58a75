/*
 * Reads T64 archives. Opening one checks the header and loads all its records, so that choosing a
 * file is a matter of an index and a count of bytes read. The bytes themselves stay in the stream
 * until they are asked for. A file must be selected before anything can be read.
 */
#include "media/tape/t64.h"

#include <algorithm>
#include <array>

#include "services/bytes.h"
#include "services/file.h"
#include "services/util.h"

namespace {

constexpr std::array magics{"C64 tape image file", "C64S tape file", "C64S tape image file"};

constexpr size_t header_size = 64;
constexpr size_t header_max_records = 34;
constexpr size_t header_used_records = 36;
constexpr size_t header_tape_name = 40;

constexpr size_t record_size = 32;
constexpr size_t record_entry_type = 0;
constexpr size_t record_start_address = 2;
constexpr size_t record_end_address = 4;
constexpr size_t record_data_offset = 8;
constexpr size_t record_name = 16;

std::optional<t64_file_record_t> t64_file_record_read(FILE* stream) {
    std::array<uint8_t, record_size> bytes;
    if (!util_file_read(stream, bytes))
        return std::nullopt;
    return t64_file_record_t{.entry_type = bytes[record_entry_type],
                             .start_address = get_le16(bytes, record_start_address),
                             .end_address = get_le16(bytes, record_end_address),
                             .data_offset = get_le32(bytes, record_data_offset),
                             .name = std::string(util_as_text(bytes).substr(record_name))};
}

} // namespace

std::optional<t64_t> t64_open(const std::string& path) {
    t64_t t64{.file_name = path, .stream = zfopen(path, "r")};
    std::array<uint8_t, header_size> header;
    const auto begins_header = [&](const char* magic) { return util_starts_with(header, magic); };
    if (!t64.stream || !util_file_read(t64.stream.get(), header) ||
        std::ranges::none_of(magics, begins_header))
        return std::nullopt;

    // A header that announces 0 records is taken to have one. It may then claim 0 or 1 as used,
    // while 2 is refused.
    const size_t record_count = std::max<size_t>(get_le16(header, header_max_records), 1);
    if (get_le16(header, header_used_records) > record_count)
        return std::nullopt;
    t64.tape_name = util_as_text(header).substr(header_tape_name);
    // The directory lies right behind the header, where the stream now stands. Free records are
    // kept as well, so an index here is a place in the directory.
    while (t64.records.size() < record_count) {
        std::optional<t64_file_record_t> record = t64_file_record_read(t64.stream.get());
        if (!record)
            return std::nullopt;
        t64.records.push_back(std::move(*record));
    }
    return t64;
}

uint16_t t64_file_record_get_size(const t64_file_record_t& record) {
    // An end of $0000 is the one past $FFFF: a file from $C000 has $4000 bytes then.
    return u16(record.end_address - record.start_address);
}

bool t64_seek_to_file(t64_t& t64, size_t index) {
    if (index >= t64.records.size())
        return false;
    // A failed call leaves the former selection and its progress as they were. The stream need not
    // move, since every read seeks for itself.
    t64.selected = index;
    t64.bytes_read = 0;
    return true;
}

const t64_file_record_t* t64_seek_to_next_file(t64_t& t64) {
    // The round begins behind the selected record and comes to that one last, so a lone normal
    // file is found again each time. With record 2 of 0 to 2 selected, the order is 0, 1, 2.
    const size_t first = t64.selected ? *t64.selected + 1 : 0;
    for (size_t step = 0; step < t64.records.size(); ++step) {
        const size_t index = (first + step) % t64.records.size();
        if (t64.records[index].entry_type == t64_entry_normal) {
            t64_seek_to_file(t64, index);
            return &t64.records[index];
        }
    }
    return nullptr;
}

size_t t64_read(t64_t& t64, std::span<uint8_t> buffer) {
    if (!t64.selected)
        return 0;
    const t64_file_record_t& record = t64.records[*t64.selected];
    const size_t wanted =
        std::min(buffer.size(), t64_file_record_get_size(record) - t64.bytes_read);
    const auto offset = static_cast<long>(record.data_offset + t64.bytes_read);
    if (std::fseek(t64.stream.get(), offset, SEEK_SET) != 0)
        return 0;
    const size_t count = std::fread(buffer.data(), 1, wanted, t64.stream.get());
    t64.bytes_read += count;
    return count;
}
