// Damaged monitor command lines, run on the computer and on the drives, with a disk in drive 8.
//
// Input: lines ended by line feeds. A line that names a command which reads or writes host files,
// or ends the program, is passed over: a fuzzer must not write where it likes.

#include "fuzz.h"
#include "media/attach.h"
#include "monitor/labels.h"
#include "monitor/language/command_table.h"
#include "monitor/language/commands.h"
#include "support/disk_images.h"
#include "support/test_console.h"

#include <array>
#include <cctype>
#include <sstream>
#include <string>
#include <string_view>

namespace {

constexpr std::array host_file_commands = {
    "bload",    "bsave", "cd",     "dump", "load",        "load_labels",
    "playback", "quit",  "record", "save", "save_labels", "undump",
};

bool is_host_file_command(std::string_view word) {
    const mon_command_t* command = mon_find_command(word);
    if (command == nullptr)
        return false;
    for (const char* name : host_file_commands) {
        if (std::string_view(command->name) == name)
            return true;
    }
    return false;
}

/// Any run of letters could be a command word, wherever it stands.
bool touches_host_files(std::string_view line) {
    for (size_t start = 0; start < line.size();) {
        size_t end = start;
        while (end < line.size() && (std::isalpha(u8(line[end])) || line[end] == '_'))
            ++end;
        if (end > start && is_host_file_command(line.substr(start, end - start)))
            return true;
        start = end + 1;
    }
    return false;
}

/// No one command takes all labels away, and a name that is given again keeps its older entries,
/// so the labels of every input would pile up: delete each entry that a space lists, one by one.
void delete_labels() {
    for (const memspace_t space : mon_spaces) {
        test_console.screen.clear();
        mon_label_list(space);
        std::istringstream listing(test_console.screen);
        // Each line is "$hhhh .name".
        for (std::string line; std::getline(listing, line);)
            mon_label_delete(space, line.substr(line.find(' ') + 1));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_start_machine();
    file_system_attach_disk(8, make_disk("monitor.d64", {{"FILE", {0x01, 0x08, 1, 2, 3}}}));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        if (!touches_host_files(line))
            mon_execute_line(std::string(line));
        start = end + 1;
    }
    // What one input leaves behind must not slow down the next.
    mon_execute_line("delete");
    delete_labels();
    test_console.screen.clear();
    return 0;
}
