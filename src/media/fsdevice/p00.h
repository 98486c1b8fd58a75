// P00 containers: one Commodore file in a host file, behind a header that keeps the name which the
// host could not store. The extension gives the type (.P00 is a program, .S00 a sequential file),
// and its digits tell apart containers whose host names came out the same.
#pragma once

#include "media/vdrive/dos.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

struct p00_header_t {
    /// At most 16 bytes of PETSCII.
    std::string name;
    uint8_t record_length = 0;
};

/// Returns the file type if a host name has a container's extension.
std::optional<file_type_t> p00_check_name(std::string_view host_name);

/// Reads a header at the stream's position, which leaves the stream at the file's contents.
std::optional<p00_header_t> p00_read_header(std::FILE* file);

/// Writes a header at the start of the stream.
bool p00_write_header(std::FILE* file, const p00_header_t& header);

/// Returns the host name, without extension, for a Commodore name: eight characters at most.
std::string p00_base_name(std::string_view name);

/// Returns an extension such as ".P00", for a number from 0 to 99.
std::string p00_extension(file_type_t type, int number);
