/*
 * Runs the emulated machine inside the test process and measures its progress in cycles. Start-up
 * comes first and can happen once; after it the run functions step the CPU through
 * `run_instructions`, which adds `rebased_cycles` to the clock so that a count survives a rebase.
 * Waiting functions compare that count with their patience and throw through `give_up` when it
 * runs out. Programs are written straight into RAM and entered through a small launcher, whose
 * idle loop tells that they have returned.
 */
#include "support/test_machine.h"

#include "app/startup.h"
#include "services/bytes.h"
#include "services/util.h"
#include "support/build_paths.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace {

/// A call of the loaded program and an idle loop, in bytes that no kernal uses.
constexpr uint16_t launcher_start = 0x0334;
// The JSR takes $0334 to $0336, so the loop lies at $0337.
constexpr uint16_t launcher_idle = launcher_start + 3;
constexpr uint8_t opcode_jmp = 0x4C;

/// No instruction takes longer, with an interrupt before it and all that the VIC-II can steal.
constexpr clk_t longest_instruction = 256;

/// What the guard has taken off the clock so far.
clk_t rebased_cycles = 0;

/// Runs some instructions and returns the cycles that they took. If a reset or a snapshot has moved
/// the clock, that is an estimate.
clk_t run_instructions(unsigned count) {
    // With the clock at 1000, a batch of 50 cycles and a rebase by 900 leave it at 150, and 150 +
    // 900 - 1000 is still 50.
    const clk_t before = maincpu_clk + rebased_cycles;
    maincpu_run(count);
    const clk_t elapsed = maincpu_clk + rebased_cycles - before;
    // Two cycles is the shortest 6502 instruction, so the estimate is low but not 0, and the
    // callers' loops still advance.
    return elapsed <= count * longest_instruction ? elapsed : 2 * count;
}

[[noreturn]] void give_up(const std::string& what) {
    throw std::runtime_error(util_format("%s; the PC is $%04X, and the screen shows:\n%s",
                                         what.c_str(), maincpu_regs.pc,
                                         test_machine_screen().c_str()));
}

} // namespace

void test_machine_start(const std::vector<std::string>& options, test_roms_t roms) {
    std::vector<std::string> arguments;
    if (roms == test_roms_t::test_kernal)
        arguments = {"-kernal", test_rom("kernal"), "-basic", test_rom("basic")};
    arguments.insert(arguments.end(), options.begin(), options.end());
    // The palettes lie beside the program.
    using enum std::filesystem::copy_options;
    std::filesystem::copy(build_dir() + "/C64", scratch_path("C64"), recursive | skip_existing);
    if (!main_startup(scratch_path("yarl"), arguments))
        throw std::runtime_error("The machine does not start");

    // This must be in place before the first instruction, or an early rebase would go uncounted.
    clk_guard_add_callback(maincpu_clk_guard, [](clk_t sub) { rebased_cycles += sub; });
    maincpu_start();
}

void test_machine_boot(const std::vector<std::string>& options, test_roms_t roms) {
    test_machine_start(options, roms);
    test_machine_run_until_screen("READY.");
}

void test_machine_run(clk_t cycles) {
    constexpr clk_t longest_batch = 4096;
    for (clk_t done = 0; done < cycles;) {
        // A batch cannot overshoot even if each instruction takes the longest time: 1000 cycles
        // left allow 3. Below 256 the quotient is 0, and the clamp makes it single steps.
        const clk_t safe_count = (cycles - done) / longest_instruction;
        done += run_instructions(std::clamp<clk_t>(safe_count, 1, longest_batch));
    }
}

void test_machine_run_frames(int frames) {
    test_machine_run(frames * C64_PAL_CYCLES_PER_RFSH);
}

void test_machine_run_until(const std::function<bool()>& condition, clk_t patience) {
    for (clk_t done = 0; !condition(); done += run_instructions(1)) {
        if (done >= patience)
            give_up("The machine never got there");
    }
}

void test_machine_run_until_screen(std::string_view text, clk_t patience) {
    // The screen is looked at after each frame, so even text that is already there costs one.
    for (clk_t done = 0; done < patience; done += C64_PAL_CYCLES_PER_RFSH) {
        test_machine_run_frames(1);
        if (test_machine_screen().find(text) != std::string::npos)
            return;
    }
    give_up(util_format("\"%.*s\" never appeared", static_cast<int>(text.size()), text.data()));
}

void test_machine_poke(uint16_t address, std::span<const uint8_t> bytes) {
    for (const uint8_t byte : bytes)
        mem_ram[address++] = byte;
}

program_t test_machine_load(const std::string& source) {
    program_t program = assemble("include \"c64.inc\"\n" + source, test_program_start);
    test_machine_poke(program.origin, program.code);
    // For a program at $C000 this puts 20 00 C0 4C 37 03 at $0334.
    test_machine_poke(launcher_start, bytes_t{opcode_jsr, lo(program.origin), hi(program.origin),
                                              opcode_jmp, lo(launcher_idle), hi(launcher_idle)});
    maincpu_regs.pc = launcher_start;
    return program;
}

program_t test_machine_call(const std::string& source, clk_t patience) {
    program_t program = test_machine_load(source);
    // This stops before the JMP runs, with the registers as the program's RTS left them.
    test_machine_run_until([] { return maincpu_regs.pc == launcher_idle; }, patience);
    return program;
}

bytes_t test_machine_peek(uint16_t address, size_t count) {
    bytes_t bytes(count);
    for (uint8_t& byte : bytes)
        byte = mem_ram[address++];
    return bytes;
}

std::string test_machine_screen() {
    constexpr int columns = 40;
    std::string screen;
    for (int row = 0; row < 25; ++row) {
        for (const uint8_t code : test_machine_peek(u16(0x0400 + row * columns), columns)) {
            // The first 64 screen codes are ASCII's, letters first; bit 7 only reverses.
            const int glyph = code & 0x7F;
            // Code 1 gives 'A', as does its reversed form $81; codes $20 to $3F stay as they are,
            // and graphics become '#'.
            screen += static_cast<char>(glyph < 0x20 ? glyph + '@' : glyph < 0x40 ? glyph : '#');
        }
        // In a blank row the search stops at the line end before it. In a blank first row it finds
        // nothing, and npos + 1 is 0, which empties the string.
        screen.erase(screen.find_last_not_of(' ') + 1);
        screen += '\n';
    }
    return screen;
}
