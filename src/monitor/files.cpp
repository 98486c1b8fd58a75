/*
 * Loads and saves memory, writes text files for other commands, and hands snapshots to the
 * machine. A load reads the whole file before it touches memory, then picks the start address and,
 * for a program in the computer, updates the bounds of the BASIC text. A save ends in
 * mon_write_file, which opens, writes and closes the file. Failures are printed and not returned.
 */
#include "monitor/files.h"

#include "machine/memory.h"
#include "machine/upcalls.h"
#include "monitor/output.h"
#include "services/file.h"
#include "services/util.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace {

constexpr size_t load_address_size = 2;

/// BASIC programs lie one byte into a page on every Commodore machine, and are moved to this one's.
mon_address_t own_load_address(std::span<const uint8_t> program) {
    // The caller must have checked that two bytes exist. A program for $1C01 has the low byte 1
    // and goes to the BASIC start, while one for $C000 stays there.
    const uint16_t address = get_le16(program, 0);
    return {MEMSPACE_COMPUTER, lo(address) == 1 ? mem_get_basic_text().start : address};
}

void report_load_error() {
    mon_print("Loading failed.\n");
}

// Reads errno, so it must be called before anything else can change that.
void report_save_error(const std::string& name) {
    mon_print("Saving for `%s' failed: %s.\n", name.c_str(), std::strerror(errno));
}

} // namespace

void mon_load_file(const std::string& name, std::optional<mon_address_t> address,
                   mon_file_format_t format) {
    const file_ptr file = util_file_open(name, "rb");
    if (!file) {
        std::perror(name.c_str());
        return report_load_error();
    }
    const bool is_program = format == mon_file_format_t::program;
    if (!is_program && !address)
        return mon_print("No LOAD address given.\n");

    const auto contents = util_file_read_rest(file.get(), mon_max_file_size);
    const size_t header_size = is_program ? load_address_size : 0;
    // A program too short for its load address is refused before own_load_address reads it.
    if (!contents || contents->size() < header_size)
        return report_load_error();

    const mon_address_t start = address ? *address : own_load_address(*contents);
    // The load address is skipped even when a given address overrides it.
    const std::span<const uint8_t> data = std::span(*contents).subspan(header_size);
    mon_print("Loading %s from %04X\n", name.c_str(), start.location);
    mon_write_bytes(start, data);
    // The size is in hex: 256 bytes print as 100.
    mon_print("%zx bytes\n", data.size());
    // The end passed on is the address behind the last byte: 16 bytes at $0801 give $0811.
    if (is_program && mon_resolve_space(start.space) == MEMSPACE_COMPUTER)
        mem_set_basic_text(start.location, u16(start.location + data.size()));
}

void mon_save_file(const std::string& name, const mon_bounds_t& bounds, mon_file_format_t format) {
    const std::optional<mon_range_t> range = mon_resolve_range(bounds);
    if (!range)
        return;
    const uint16_t start = range->start.location;
    if (range->last() < start)
        return mon_print("Start address must be below end address.\n");

    std::vector<uint8_t> contents = mon_read_bytes(range->start, range->length);
    // Low byte first, as get_le16 expects on loading: $0801 is stored as 01 08.
    if (format == mon_file_format_t::program)
        contents.insert(contents.begin(), {lo(start), hi(start)});
    mon_write_file(name, "file", util_as_text(contents));
}

void mon_verify(const std::string& name, mon_address_t address) {
    mon_print("Verify file %s at address $%04x\n", name.c_str(), address.location);
}

void mon_dump(const std::string& name) {
    // The space is tested first, so at a drive's stop no snapshot is attempted.
    if (mon_caller_space() != MEMSPACE_COMPUTER || !machine_write_snapshot(name))
        mon_print("Cannot write snapshot file.\n");
}

void mon_undump(const std::string& name) {
    if (mon_caller_space() != MEMSPACE_COMPUTER || !machine_read_snapshot(name))
        report_load_error();
}

void mon_change_dir(const std::string& path) {
    if (chdir(path.c_str()) == 0)
        mon_print("Changing to directory: `%s'\n", path.c_str());
    else
        mon_print("Cannot change to directory `%s':\n%s\n", path.c_str(), std::strerror(errno));
}

void mon_write_file(const std::string& name, const char* what, std::string_view contents) {
    file_ptr file = util_file_open(name, "wb");
    if (!file)
        return report_save_error(name);
    mon_print("Saving %s `%s'...\n", what, name.c_str());
    // Buffered data may reach the file only on closing, so a failed close counts as a failed save.
    if (!util_file_write(file.get(), util_as_bytes(contents)) || !util_file_close(std::move(file)))
        report_save_error(name);
}
