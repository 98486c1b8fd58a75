/*
 * Plays a typed dialogue against the monitor and collects what the terminal shows. open_monitor
 * queues the lines in test_console, enters the monitor through a trap and runs the machine until
 * the queue is empty; type_lines and output_of then cut their result out of test_console.screen.
 * The screen is cleared at each opening, but the machine's state is kept until stand_before boots
 * it again.
 */
#include "transcript.h"

#include "core/upcalls.h"
#include "services/util.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <stdexcept>

namespace {

constexpr clk_t patience = C64_PAL_CYCLES_PER_SEC / 10;

std::optional<std::string> typed_part(const std::string& line) {
    // sizeof counts the terminating zero, which here stands for the blank behind the prompt: 9 + 1
    // = 10. Where that blank has been stripped, std::min keeps substr within the line, and an
    // empty line is typed.
    constexpr size_t prompt_length = sizeof "(C:$c000)";
    constexpr size_t assembly_prompt_length = sizeof ".c000 ";
    if (line.starts_with('(') && line.find(":$") == 2)
        return line.substr(std::min(line.size(), prompt_length));
    // Four lowercase hex digits make an assembly prompt, and npos passes too, so ".1000" alone
    // counts. Output such as ".C:c007" or ".;c004" fails at its second character.
    if (line.starts_with('.') && line.find_first_not_of("0123456789abcdef", 1) >= 5)
        return line.substr(std::min(line.size(), assembly_prompt_length));
    return std::nullopt;
}

void open_monitor(const std::vector<std::string>& lines) {
    test_console.screen.clear();
    test_console.input.assign(lines.begin(), lines.end());
    interrupt_trigger_trap(maincpu_int_status, [](uint16_t) { mon_enter(MEMSPACE_COMPUTER); });
    try {
        test_machine_run_until([] { return test_console.input.empty(); }, patience);
    } catch (const std::runtime_error&) {
        // The failure becomes part of the text, so that the comparison shows it beside what was
        // printed before.
        test_console.screen += "(the monitor did not come back)\n";
    }
}

} // namespace

void stand_before(const std::string& program, const std::vector<std::string>& options) {
    test_machine_boot(options);
    test_machine_load(program);
    maincpu_regs = {.pc = test_program_start, .sp = 0xF0, .p = flag_interrupt, .z = 1};
    last_opcode_info = 0;
    std::filesystem::current_path(scratch_dir());
}

std::string type_lines(const std::vector<std::string>& lines) {
    open_monitor(lines);
    std::string screen = test_console.screen;
    // One pass may take just one blank from each line end, so it repeats until none is left.
    while (screen.find(" \n") != std::string::npos)
        screen = util_subst(screen, " \n", "\n");
    return screen;
}

void expect_transcript(const std::string& transcript) {
    std::vector<std::string> typed;
    for (const std::string& line : util_split(transcript, '\n')) {
        if (const std::optional<std::string> text = typed_part(line))
            typed.push_back(*text);
    }
    EXPECT_EQ(type_lines(typed), transcript);
}

std::string output_of(const std::string& line) {
    open_monitor({line});
    const std::string& screen = test_console.screen;
    const size_t start = screen.find(") ") + 2 + line.size() + 1;
    // The prompt at which the input ended is no part of it.
    const size_t last_line = screen.rfind('\n', screen.size() - 2) + 1;
    const bool prompted = last_line >= start && typed_part(screen.substr(last_line));
    return screen.substr(start, prompted ? last_line - start : std::string::npos);
}
