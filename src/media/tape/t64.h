// T64 archives: a directory of programs and their bytes, with nothing of the tape signal. Like a
// tape, an archive is read one file after the other.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "services/zfile.h"

constexpr uint8_t t64_entry_free = 0;
constexpr uint8_t t64_entry_normal = 1;

struct t64_file_record_t {
    uint8_t entry_type;
    uint16_t start_address;
    uint16_t end_address; ///< Behind the last byte.
    uint32_t data_offset;
    std::string name; ///< 16 bytes of PETSCII, padding included.
};

struct t64_t {
    std::string file_name;
    zfile_ptr stream;
    std::string tape_name; ///< 24 bytes of PETSCII, padding included.
    std::vector<t64_file_record_t> records;
    std::optional<size_t> selected;
    size_t bytes_read = 0; ///< Of the selected file.
};

/// Reads the header and the whole directory. No file is selected yet.
std::optional<t64_t> t64_open(const std::string& path);

/// Returns the length that the record's addresses give, which may wrap round $FFFF.
uint16_t t64_file_record_get_size(const t64_file_record_t& record);

/// Selects a record, to be read from its start. Fails if the directory has no such record.
bool t64_seek_to_file(t64_t& t64, size_t index);

/// Selects the next normal file, going on at the first one after the last. Null if there is none.
const t64_file_record_t* t64_seek_to_next_file(t64_t& t64);

/// Reads on in the selected file, and returns how many bytes there were.
size_t t64_read(t64_t& t64, std::span<uint8_t> buffer);
