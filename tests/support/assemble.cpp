/*
 * Assembles 6502 source by running dasm as a child process. The source is adjusted line by line
 * and written to the scratch folder, and the code and the symbols are read back from dasm's output
 * files. Calls share one set of file names, so each call reuses the files of the one before.
 */
#include "support/assemble.h"

#include <sstream>
#include <stdexcept>

#include "host/platform.h"
#include "services/bytes.h"
#include "services/util.h"
#include "support/build_paths.h"

namespace {

// dasm takes whatever stands in the first column for a name, and nothing else.
std::string align_for_dasm(const std::string& line) {
    std::string first;
    std::string second;
    std::istringstream(line) >> first >> second;
    // "loop: lda #1" and "size = 4" stay in the first column, and "lda #1" gets a space. The '='
    // must stand alone: in "size=4" the second word is empty.
    const bool defines_name = first.ends_with(':') || second == "=";
    std::string aligned = defines_name ? "" : " ";
    aligned += util_trim_spaces(line);
    aligned += '\n';
    return aligned;
}

std::map<std::string, uint16_t> parse_symbols(const std::string& table) {
    std::map<std::string, uint16_t> symbols;
    for (const std::string& line : util_split(table, '\n')) {
        std::string name;
        unsigned value = 0;
        // Headings fail here, as their second word is no hex number.
        if (std::istringstream(line) >> name >> std::hex >> value)
            symbols[name] = u16(value);
    }
    return symbols;
}

} // namespace

program_t assemble(const std::string& source, uint16_t origin) {
    std::string text = util_format(" processor 6502\n org $%04x\n", origin);
    for (const std::string& line : util_split(source, '\n'))
        text += align_for_dasm(line);

    const std::string base = scratch_path(".dasm/program");
    write_text(base + ".asm", text);
    const int status = platform_spawn({"dasm", base + ".asm", "-I" + source_dir() + "/tests/roms",
                                       "-f3", "-o" + base + ".bin", "-s" + base + ".sym"},
                                      base + ".out");
    const std::string messages = read_text(base + ".out");
    if (status != 0 || messages.find("error") != std::string::npos)
        throw std::runtime_error("dasm: " + messages);
    return {origin, read_file(base + ".bin"), parse_symbols(read_text(base + ".sym"))};
}
