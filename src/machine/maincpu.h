// The computer's 6510, whose clock is the machine's time.
//
// What the chips see of it: a read happens with `maincpu_clk` at the cycle of that read. A store
// happens with the clock at the end of the instruction, so the write's own cycle is one earlier,
// and the first write of a read-modify-write instruction two earlier. Between two instructions the
// clock is the end of the last, and `last_opcode_info` tells which that was.

#pragma once

#include "core/alarm.h"
#include "core/clk.h"
#include "core/clk_guard.h"
#include "core/cpu6502_map.h"
#include "core/cpu_regs.h"
#include "core/interrupt.h"
#include "services/bytes.h"
#include "services/snapshot.h"

#include <array>
#include <cstdint>

/// The sources of the computer's interrupts.
constexpr int CIA1_IRQ_SOURCE = 2;
constexpr int CIA2_NMI_SOURCE = 3;
constexpr int FREEZE_NMI_SOURCE = 4;
constexpr int VIC_II_IRQ_SOURCE = 7;
constexpr int RESTORE_NMI_SOURCE = 8;
constexpr int REU_IRQ_SOURCE = 9;

/// The clock is 6 after every reset. The VIC-II steals cycles by advancing it.
extern clk_t maincpu_clk;

/// The registers are always current. Traps and the monitor change them between two instructions.
extern cpu_regs_t maincpu_regs;

/// The opcode that is running or ran last, with the `OPINFO_` bits above it. It is 0, the opcode of
/// BRK, after the entry to an interrupt.
extern uint32_t last_opcode_info;

/// This is 1 during the store of a read-modify-write instruction, -1 while a snapshot is being
/// read, and otherwise 0.
extern int maincpu_rmw_flag;

extern cpu_int_status_t maincpu_int_status;
extern alarm_context_t maincpu_alarm_context;
extern clk_guard_t maincpu_clk_guard;

constexpr uint8_t opcode_brk = 0x00;
constexpr uint8_t opcode_jsr = 0x20;

/// The number of write cycles of each opcode, in which the CPU cannot be halted. They are its last
/// cycles, except in BRK (the third to fifth of seven) and JSR (the fourth and fifth of six).
constexpr std::array<uint8_t, 256> maincpu_num_write_cycles = [] {
    std::array<uint8_t, 256> cycles{};
    for (int opcode = 0; opcode < 256; ++opcode) {
        const cpu6502_opcode_t decoded = cpu6502_decode(u8(opcode));
        if (cpu6502_stores(decoded.op))
            cycles[opcode] = 1;
        else if (cpu6502_modifies(decoded.op) && decoded.mode != ADDR_MODE_ACCUMULATOR)
            cycles[opcode] = 2;
    }
    cycles[0x08] = cycles[0x48] = 1; // PHP and PHA
    cycles[opcode_jsr] = 2;
    cycles[opcode_brk] = 3;
    return cycles;
}();

/// Sets up the alarm context and the clock guard, before any chip uses them.
void maincpu_init();

/// Resets the machine for the first time. The CPU then stands at `start`, or at the reset vector's
/// address if that is 0.
void maincpu_start(uint16_t start = 0);

/// Runs a number of instructions, and before each the alarms and requests that are due.
void maincpu_run(unsigned instructions);

/// Tells the CPU that a frame has ended. A JAM resets the machine at most once a frame.
void maincpu_frame_ended();

/// Starts the computer and runs it until something that it calls ends the program.
[[noreturn]] void maincpu_mainloop(uint16_t start = 0);

/// Write and read the module "MAINCPU".
bool maincpu_write_snapshot_module(snapshot_t& snapshot);
bool maincpu_read_snapshot_module(snapshot_t& snapshot);
