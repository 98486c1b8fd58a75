// True drives for tests, on our own ROMs: tests/roms/dos.asm for the 1541, 1541-II and 1571, and
// tests/roms/dos_idle.asm for the other models.
//
//     test_drive_boot(DRIVE_TYPE_1541, {"-8", disk});
//     EXPECT_EQ(test_drive_call(R"(
//             lda MECHANISM
//             and #WRITABLE
//             note
//             rts)"), bytes_t{0x10});

#pragma once

#include "drive/model.h"
#include "support/assemble.h"
#include "support/test_machine.h"

#include <string>
#include <vector>

/// Returns the options that name a ROM for every model and switch true drive emulation on, followed
/// by `more`.
std::vector<std::string> test_drive_options(const std::vector<std::string>& more = {});

/// Boots the test kernal with a drive of this type as unit 8, plugs in the IEEE-488 interface if
/// the drive needs it, and runs until the DOS has started.
void test_drive_boot(drive_type_t type, const std::vector<std::string>& more = {});

/// Assembles a program into a drive's RAM and points the processor at it as a subroutine, with
/// interrupts masked and X cleared. The source may use tests/roms/drive.inc. If it returns, the
/// processor idles.
program_t test_drive_load(const std::string& source, int dnr = 0);

/// Runs the machine until that program has returned, and returns the bytes that it has noted.
bytes_t test_drive_finish(int dnr = 0);

/// Does both.
bytes_t test_drive_call(const std::string& source, int dnr = 0);

/// Runs the machine for some cycles, and lets the drives catch up.
void test_drive_run(clk_t cycles);

/// Access a drive's address space as the monitor does.
bytes_t test_drive_peek(uint16_t address, size_t count, int dnr = 0);
void test_drive_poke(uint16_t address, const bytes_t& bytes, int dnr = 0);

/// Where tests/roms/drive.inc has the sector that the test DOS reads and writes.
constexpr uint16_t test_drive_buffer = 0x0300;
