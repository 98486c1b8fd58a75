// The snapshot file: a header, then named and versioned modules of little-endian fields.
//
// A module remembers its first failure: from then on nothing is read, and closing it reports it. So
// a chip lists its fields once, for both directions, and checks once:
//
//     void transfer(snapshot_module_t& m, chip_t& chip) {
//         snapshot_module_byte(m, chip.control);
//         snapshot_module_word(m, chip.latch);
//         snapshot_module_byte_array(m, chip.ram);
//     }
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "services/log.h"

struct snapshot_version_t {
    uint8_t major;
    uint8_t minor;
    auto operator<=>(const snapshot_version_t&) const = default;
};

/// What a snapshot of the machine holds besides its state, which all its writers are given whole.
struct snapshot_extras_t {
    bool roms = false;  ///< The computer's ROMs, and each running drive's.
    bool disks = false; ///< The disks in the true drives.
};

/// A snapshot being written or read. All of it is in memory.
struct snapshot_t {
    std::string file_name;
    snapshot_version_t version;
    bool writing;
    std::vector<uint8_t> data;
};

/// An open module. While one is being written, no other may be created.
struct snapshot_module_t {
    snapshot_t* snapshot;
    snapshot_version_t version;
    size_t start;    ///< Offset of the module's header.
    size_t position; ///< Offset of the next field to read.
    size_t end;      ///< Offset behind the last field that can be read.
    bool failed = false;

    bool reading() const { return !snapshot->writing; }

    /// The number of bytes not yet read.
    size_t remaining() const { return end - position; }
};

/// Begins a snapshot. The file is not touched before `snapshot_close`, so a snapshot that is simply
/// dropped leaves nothing behind.
snapshot_t snapshot_create(const std::string& file_name, snapshot_version_t version,
                           std::string_view machine_name);

/// Reads a snapshot of the given machine, which may be compressed. The caller judges its version.
std::optional<snapshot_t> snapshot_open(const std::string& file_name,
                                        std::string_view machine_name);

/// Whether no module is cut short by the end of the file, its header included. Bytes after a
/// header that claims less than its own size belong to no module.
bool snapshot_is_whole(const snapshot_t& snapshot);

/// Puts a written snapshot into its file. After a failure an older file of that name is whole.
bool snapshot_close(const snapshot_t& snapshot);

snapshot_module_t snapshot_module_create(snapshot_t& snapshot, std::string_view name,
                                         snapshot_version_t version);

/// Finds a module, wherever it lies in the file.
std::optional<snapshot_module_t> snapshot_module_open(snapshot_t& snapshot, std::string_view name);

/// How a reader judges the version of a module against its own. Each module keeps to one, as the
/// files written so far need.
enum class snapshot_rule_t {
    /// Only its own version: the module has grown no fields that a reader could do without.
    same_version,
    /// Any minor version of its own major version: a minor version adds fields at the module's end,
    /// which an older reader leaves unread and a newer one reads only where the module has them.
    same_major,
    /// No part above its own: a module of a higher major or minor version may have fields that the
    /// reader does not know.
    no_part_newer,
};

bool snapshot_version_fits(snapshot_version_t stored, snapshot_version_t own, snapshot_rule_t rule);

/// "Snapshot module version (%d.%d) newer than %d.%d.", with the module's and the reader's
/// versions.
std::string snapshot_version_refusal(snapshot_version_t stored, snapshot_version_t own);

/// Whether the module's version fits the rule. If not, that is said on `log` as an error.
bool snapshot_module_fits(const snapshot_module_t& m, snapshot_version_t own, snapshot_rule_t rule,
                          log_t log);

/// Whether a part of the module's version is above the reader's, which is then said on `log`, for
/// a reader that goes on all the same.
bool snapshot_module_is_newer(const snapshot_module_t& m, snapshot_version_t own, log_t log);

/// Completes a written module. False if any field could not be read.
bool snapshot_module_close(snapshot_module_t& m);

void snapshot_module_write_byte(snapshot_module_t& m, uint8_t value);
void snapshot_module_write_word(snapshot_module_t& m, uint16_t value);
void snapshot_module_write_dword(snapshot_module_t& m, uint32_t value);
void snapshot_module_write_byte_array(snapshot_module_t& m, std::span<const uint8_t> data);
void snapshot_module_write_padded_string(snapshot_module_t& m, std::string_view text, uint8_t pad,
                                         size_t length);
void snapshot_module_write_string(snapshot_module_t& m, std::string_view text);

/// A read that would pass the module's end fails and leaves its target as it was.
std::optional<uint8_t> snapshot_module_read_byte(snapshot_module_t& m);
std::optional<uint16_t> snapshot_module_read_word(snapshot_module_t& m);
std::optional<uint32_t> snapshot_module_read_dword(snapshot_module_t& m);
bool snapshot_module_read_byte_array(snapshot_module_t& m, std::span<uint8_t> data);
std::optional<std::string> snapshot_module_read_string(snapshot_module_t& m);

/// Writes a field (a number, flag or enumerator) as one byte or reads it, as the module requires.
template <typename Field>
void snapshot_module_byte(snapshot_module_t& m, Field& field) {
    if (!m.reading())
        snapshot_module_write_byte(m, static_cast<uint8_t>(field));
    else if (const auto value = snapshot_module_read_byte(m))
        field = static_cast<Field>(*value);
}

/// The same in two bytes.
template <typename Field>
void snapshot_module_word(snapshot_module_t& m, Field& field) {
    if (!m.reading())
        snapshot_module_write_word(m, static_cast<uint16_t>(field));
    else if (const auto value = snapshot_module_read_word(m))
        field = static_cast<Field>(*value);
}

/// The same in four bytes.
template <typename Field>
void snapshot_module_dword(snapshot_module_t& m, Field& field) {
    if (!m.reading())
        snapshot_module_write_dword(m, static_cast<uint32_t>(field));
    else if (const auto value = snapshot_module_read_dword(m))
        field = static_cast<Field>(*value);
}

/// The same for an array of bytes.
void snapshot_module_byte_array(snapshot_module_t& m, std::span<uint8_t> data);
