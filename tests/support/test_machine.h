// The whole emulator, started in the test's own process and run in steps. A process can start it
// once. Whatever goes wrong here throws `std::runtime_error`, which fails the test. The log is
// `log_text()`.
//
//     test_machine_boot({"-8", disk});
//     test_machine_call(R"(
//             lda #42
//             sta $0400
//             rts)");
//     EXPECT_EQ(mem_ram[0x0400], 42);

#pragma once

#include "core/clk.h"
#include "machine/maincpu.h"
#include "machine/memory.h"
#include "machine/timing.h"
#include "support/assemble.h"
#include "support/scratch.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class test_roms_t {
    /// Our own kernal and prompt (tests/roms/kernal.asm, basic.asm) and the free character ROM.
    /// They are ready within two frames, have the traps' check bytes, start no interrupt, and take
    /// LOAD, SAVE, SYS and RUN lines from the keyboard buffer.
    test_kernal,
    /// The free ROMs, which speak the serial and tape protocols for real and take no traps.
    free,
};

/// How long the functions below wait, unless told otherwise, for something that ought to happen.
constexpr clk_t test_machine_patience = 10 * C64_PAL_CYCLES_PER_SEC;

// ---- Starting ----

/// Runs the program's start-up with these options, as a program that lives in `scratch_dir()`, and
/// leaves the CPU before its first instruction.
void test_machine_start(const std::vector<std::string>& options = {},
                        test_roms_t roms = test_roms_t::test_kernal);

/// Starts, and runs until "READY." is on the screen.
void test_machine_boot(const std::vector<std::string>& options = {},
                       test_roms_t roms = test_roms_t::test_kernal);

// ---- Running ----

/// Runs until the first instruction boundary at which this many cycles have passed. The count goes
/// on across resets, snapshots and rebases of the clock.
void test_machine_run(clk_t cycles);

void test_machine_run_frames(int frames);

/// Runs until the condition holds, asking it before every instruction.
void test_machine_run_until(const std::function<bool()>& condition,
                            clk_t patience = test_machine_patience);

/// Runs frame by frame until the text is on the screen.
void test_machine_run_until_screen(std::string_view text, clk_t patience = test_machine_patience);

// ---- Programs ----

/// Where programs given as source are put.
constexpr uint16_t test_program_start = 0xC000;

/// Copies bytes into RAM.
void test_machine_poke(uint16_t address, std::span<const uint8_t> bytes);

/// Assembles a program at `test_program_start` and points the CPU at it as a subroutine, without
/// running it. The source may use the names of tests/roms/c64.inc. If it returns, the CPU idles.
program_t test_machine_load(const std::string& source);

/// Loads a program and runs it until it has returned. Its results are in `maincpu_regs` and RAM.
program_t test_machine_call(const std::string& source, clk_t patience = test_machine_patience);

// ---- Looking ----

bytes_t test_machine_peek(uint16_t address, size_t count);

/// Returns the 25 lines at $0400 in upper case, each without trailing blanks and ended by '\n'.
std::string test_machine_screen();
