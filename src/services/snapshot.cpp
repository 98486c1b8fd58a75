/*
 * Keeps a snapshot as one byte vector, which writers append to and readers walk by the sizes in
 * the module headers. Writing runs from `snapshot_create` through `snapshot_module_create`, the
 * field writers and `snapshot_module_close`, which fills in the module's size, to
 * `snapshot_close`. Reading starts at `snapshot_open`; each module opened has its own position,
 * and its field reads all pass through `take`. An open module points to its snapshot, which must
 * therefore stay in place until the module is closed.
 */
#include "services/snapshot.h"

#include <algorithm>
#include <array>

#include "services/bytes.h"
#include "services/file.h"
#include "services/util.h"
#include "services/zfile.h"

namespace {

constexpr size_t name_size = 16;

// The file header: magic, version, machine name.
constexpr std::string_view magic = "YARL Snapshot File\x1A";
constexpr size_t file_version_offset = magic.size();
// The magic takes 19 bytes, so the version lies at 19, the machine name at 21 and the first module
// at 37.
constexpr size_t machine_name_offset = file_version_offset + 2;
constexpr size_t file_header_size = machine_name_offset + name_size;

// A module header: name, version, size including this header.
constexpr size_t module_version_offset = name_size;
constexpr size_t module_size_offset = module_version_offset + 2;
// 16 bytes of name, 2 of version and 4 of size make 22.
constexpr size_t module_header_size = module_size_offset + 4;

// Many times what a machine with every expansion, ROM and disk comes to.
constexpr size_t largest_snapshot = 64 << 20;

// `bytes` must not lie in the snapshot's own data, which may move as it grows.
void append(snapshot_t& snapshot, std::span<const uint8_t> bytes) {
    snapshot.data.insert(snapshot.data.end(), bytes.begin(), bytes.end());
}

void append_padded(snapshot_t& snapshot, std::string_view text, uint8_t pad, size_t length) {
    const size_t end = snapshot.data.size() + length;
    append(snapshot, util_as_bytes(text));
    // Pads a short text and cuts a long one: with a length of 16, a name of 20 characters loses
    // its last 4.
    snapshot.data.resize(end, pad);
}

void append_version(snapshot_t& snapshot, snapshot_version_t version) {
    append(snapshot, std::array{version.major, version.minor});
}

// Checks no bounds: callers first make sure that the whole header is there.
snapshot_version_t version_at(std::span<const uint8_t> data, size_t offset) {
    return {data[offset], data[offset + 1]};
}

// A name of full length has no terminator.
std::string_view name_at(std::span<const uint8_t> data, size_t offset) {
    const std::string_view field = util_as_text(data.subspan(offset, name_size));
    return field.substr(0, field.find('\0'));
}

std::optional<std::span<const uint8_t>> take(snapshot_module_t& m, size_t count) {
    // The failure sticks, so even a read of no bytes fails after it. `position` never passes
    // `end`, so `remaining` cannot wrap. A module being written has both at 0, and any read of a
    // byte from it fails.
    m.failed = m.failed || count > m.remaining();
    if (m.failed)
        return std::nullopt;
    m.position += count;
    return std::span(m.snapshot->data).subspan(m.position - count, count);
}

} // namespace

snapshot_t snapshot_create(const std::string& file_name, snapshot_version_t version,
                           std::string_view machine_name) {
    snapshot_t snapshot{.file_name = file_name, .version = version, .writing = true};
    append(snapshot, util_as_bytes(magic));
    append_version(snapshot, version);
    append_padded(snapshot, machine_name, 0, name_size);
    return snapshot;
}

std::optional<snapshot_t> snapshot_open(const std::string& file_name,
                                        std::string_view machine_name) {
    const zfile_ptr stream = zfopen(file_name, "r");
    auto data = stream ? util_file_read_rest(stream.get(), largest_snapshot) : std::nullopt;
    // The size is checked first because the version and name are then read at fixed offsets.
    if (!data || data->size() < file_header_size || !util_starts_with(*data, magic))
        return std::nullopt;
    // The stored name has at most 16 characters, so a longer `machine_name` never matches, not
    // even in a file created with it.
    if (name_at(*data, machine_name_offset) != machine_name) {
        log_error(LOG_DEFAULT, "SNAPSHOT: Wrong machine type.");
        return std::nullopt;
    }
    // The version is read before the data is moved away, since initializers in braces are
    // evaluated in order.
    return snapshot_t{.file_name = file_name,
                      .version = version_at(*data, file_version_offset),
                      .writing = false,
                      .data = std::move(*data)};
}

bool snapshot_is_whole(const snapshot_t& snapshot) {
    const std::span<const uint8_t> data = snapshot.data;
    size_t start = file_header_size;
    while (start + module_header_size <= data.size()) {
        const size_t size = get_le32(data, start + module_size_offset);
        // No module is looked for beyond a header that claims less than itself.
        if (size < module_header_size)
            return true;
        // `start` is within the data here, so the subtraction cannot wrap. In a file of 100 bytes,
        // a first module at 37 may claim up to 63.
        if (size > data.size() - start)
            return false;
        start += size;
    }
    // Between 1 and 21 bytes left over are a header cut short. A file of just 37 bytes has no
    // modules and is whole.
    return start == data.size();
}

bool snapshot_close(const snapshot_t& snapshot) {
    return !snapshot.writing || util_file_replace(snapshot.file_name, snapshot.data);
}

snapshot_module_t snapshot_module_create(snapshot_t& snapshot, std::string_view name,
                                         snapshot_version_t version) {
    // `start` is taken before the header is appended, as the size is later stored and counted from
    // there.
    snapshot_module_t m{.snapshot = &snapshot, .version = version, .start = snapshot.data.size()};
    append_padded(snapshot, name, 0, name_size);
    append_version(snapshot, version);
    snapshot_module_write_dword(m, 0); // The size, once it is known.
    return m;
}

std::optional<snapshot_module_t> snapshot_module_open(snapshot_t& snapshot, std::string_view name) {
    const std::span<const uint8_t> data = snapshot.data;
    // Each search begins at the first module, so modules can be opened in any order. Of two with
    // the same name, the first is found.
    for (size_t start = file_header_size; start + module_header_size <= data.size();) {
        const size_t size = get_le32(data, start + module_size_offset);
        // A size of 0 would keep the loop at the same place for ever. The check also ensures that
        // `position` is not beyond `end` in the module returned.
        if (size < module_header_size)
            break;
        if (name_at(data, start) == name) {
            // A module that the file cuts short is found, so that it does not pass for an absent
            // one, but nothing of it can be read.
            return snapshot_module_t{.snapshot = &snapshot,
                                     .version = version_at(data, start + module_version_offset),
                                     .start = start,
                                     .position = start + module_header_size,
                                     .end = std::min(start + size, data.size()),
                                     .failed = start + size > data.size()};
        }
        start += size;
    }
    return std::nullopt;
}

bool snapshot_version_fits(snapshot_version_t stored, snapshot_version_t own,
                           snapshot_rule_t rule) {
    switch (rule) {
    case snapshot_rule_t::same_version: return stored == own;
    case snapshot_rule_t::same_major: return stored.major == own.major;
    case snapshot_rule_t::no_part_newer:
        // The parts are compared separately, not as one number: a reader of version 2.0 refuses
        // 1.5, because 5 is above 0.
        return stored.major <= own.major && stored.minor <= own.minor;
    }
    return false;
}

std::string snapshot_version_refusal(snapshot_version_t stored, snapshot_version_t own) {
    return util_format("Snapshot module version (%d.%d) newer than %d.%d.", stored.major,
                       stored.minor, own.major, own.minor);
}

bool snapshot_module_fits(const snapshot_module_t& m, snapshot_version_t own, snapshot_rule_t rule,
                          log_t log) {
    if (snapshot_version_fits(m.version, own, rule))
        return true;
    log_error(log, "%s", snapshot_version_refusal(m.version, own).c_str());
    return false;
}

// The answer runs opposite to that of `snapshot_module_fits`: true means that the version is too
// high. It is logged as information, not as an error.
bool snapshot_module_is_newer(const snapshot_module_t& m, snapshot_version_t own, log_t log) {
    if (snapshot_version_fits(m.version, own, snapshot_rule_t::no_part_newer))
        return false;
    log_info(log, "%s", snapshot_version_refusal(m.version, own).c_str());
    return true;
}

bool snapshot_module_close(snapshot_module_t& m) {
    std::vector<uint8_t>& data = m.snapshot->data;
    // Everything appended since the module was created counts as its own, which is why modules
    // cannot be nested. With its header at 37 and 5 bytes of fields, the data ends at 64 and the
    // size is 27.
    if (!m.reading())
        put_le32(data, m.start + module_size_offset, u32(data.size() - m.start));
    return !m.failed;
}

void snapshot_module_write_byte(snapshot_module_t& m, uint8_t value) {
    m.snapshot->data.push_back(value);
}

void snapshot_module_write_word(snapshot_module_t& m, uint16_t value) {
    snapshot_module_write_byte(m, lo(value));
    snapshot_module_write_byte(m, hi(value));
}

// The low word goes first, and in it the low byte: 0x12345678 is stored as 78 56 34 12.
void snapshot_module_write_dword(snapshot_module_t& m, uint32_t value) {
    snapshot_module_write_word(m, u16(value));
    snapshot_module_write_word(m, u16(value >> 16));
}

// No length is stored, so the reader must ask for the same number of bytes.
void snapshot_module_write_byte_array(snapshot_module_t& m, std::span<const uint8_t> data) {
    append(*m.snapshot, data);
}

void snapshot_module_write_padded_string(snapshot_module_t& m, std::string_view text, uint8_t pad,
                                         size_t length) {
    append_padded(*m.snapshot, text, pad, length);
}

void snapshot_module_write_string(snapshot_module_t& m, std::string_view text) {
    // The length includes the terminating zero: "abc" becomes 04 00, the three letters and 00. As
    // it has 16 bits, the text may have at most 65,534 characters.
    const uint16_t length = u16(text.size() + 1);
    snapshot_module_write_word(m, length);
    snapshot_module_write_padded_string(m, text, 0, length);
}

std::optional<uint8_t> snapshot_module_read_byte(snapshot_module_t& m) {
    const auto bytes = take(m, 1);
    return bytes ? std::optional(bytes->front()) : std::nullopt;
}

std::optional<uint16_t> snapshot_module_read_word(snapshot_module_t& m) {
    const auto bytes = take(m, 2);
    return bytes ? std::optional(get_le16(*bytes, 0)) : std::nullopt;
}

std::optional<uint32_t> snapshot_module_read_dword(snapshot_module_t& m) {
    const auto bytes = take(m, 4);
    return bytes ? std::optional(get_le32(*bytes, 0)) : std::nullopt;
}

bool snapshot_module_read_byte_array(snapshot_module_t& m, std::span<uint8_t> data) {
    // All or nothing: if fewer bytes remain than `data` holds, none is copied.
    const auto bytes = take(m, data.size());
    if (bytes)
        std::ranges::copy(*bytes, data.begin());
    return bytes.has_value();
}

std::optional<std::string> snapshot_module_read_string(snapshot_module_t& m) {
    // The length is read before `take` looks at the position. If that read fails, the 0 put in its
    // place does not hide it, because the module is already marked as failed.
    const auto bytes = take(m, snapshot_module_read_word(m).value_or(0));
    if (!bytes)
        return std::nullopt;
    // Drops the terminating zero. For a stored length of 0 the subtraction wraps to the largest
    // size, which `substr` limits to the empty text.
    return std::string(util_as_text(*bytes).substr(0, bytes->size() - 1));
}

// The result of the read is not passed on; the caller learns of a failure from
// `snapshot_module_close`.
void snapshot_module_byte_array(snapshot_module_t& m, std::span<uint8_t> data) {
    if (m.reading())
        snapshot_module_read_byte_array(m, data);
    else
        snapshot_module_write_byte_array(m, data);
}
