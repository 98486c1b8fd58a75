// A drive's 6502, and how it keeps step with the computer.
//
// It runs only when asked to catch up with the computer's clock: before the computer reads or
// changes what a drive can see, and once a frame. The computer's cycles are converted into the
// drive's by the ratio of the two clock rates, with the fraction carried on: the computer's clock c
// is the same moment as the drive's stop clock d(c), that of the last catch-up plus the conversion
// of the computer's cycles since then.
//
// When the computer reads or writes what a drive can see, it catches the drive up to its clock c:
// at a read the cycle of the read, at a store the cycle after the write. The drive has then made
// every access of its own in a cycle before d(c), where a read happens with the clock that it is
// called with and a write one cycle before the clock of its store, and none in d(c) or later. So
// either side sees a change from the cycle after the one in which it was made: a store of the
// computer in its cycle c - 1 reaches the drive's reads from d(c) on, and a store of the drive in
// its cycle s reaches the computer's reads at clocks c with d(c) after s. An edge that the computer
// sends to a drive's chip bears d(c) too.
//
// The drive therefore stops in front of an instruction whose last access would fall in d(c) or
// later. It may stop a few cycles short of d(c), or pass it with an instruction that makes no
// access there; the next catch-up starts from where it stopped, so over time no cycle is lost or
// gained. An instruction whose accesses lie on both sides of d(c), a read-modify-write or a load
// that reads the uncorrected address first, waits whole, and so makes its first read after the
// computer's access.

#pragma once

#include "core/alarm.h"
#include "core/clk_guard.h"
#include "core/cpu_regs.h"
#include "core/interrupt.h"
#include "core/monitor_interface.h"

#include <cstdint>

struct drive_t;
struct snapshot_t;

struct drive_cpu_t {
    cpu_regs_t regs;
    uint32_t last_opcode_info = 0;
    int rmw_flag = 0;

    /// The computer's clock up to which the drive has been run, and the same moment on the drive's
    /// own clock, with a fraction in 65536ths. The drive's clock may stand a few cycles before or
    /// after that moment.
    clk_t sync_main_clk = 0;
    clk_t stop_clk = 0;
    uint32_t sync_fraction = 0;
    /// The microseconds, in 65536ths, of one cycle of the computer.
    uint32_t sync_factor = 0;
    bool running = false;

    cpu_int_status_t int_status;
    alarm_context_t alarm_context;
    clk_guard_t clk_guard;
};

/// Sets up the alarms and the clock guard, and binds the chips to them.
void drive_cpu_early_init(drive_t& unit);

/// Builds the memory map for the unit's type, and resets the processor.
void drive_cpu_init(drive_t& unit);

/// Restarts the drive's clock, and has the processor and the chips reset before the next
/// instruction.
void drive_cpu_reset(drive_t& unit);

/// Carries out that reset now, if it is still waiting.
void drive_cpu_take_pending_reset(drive_t& unit);

/// Resets the chips of all models, and releases their interrupts.
void drive_cpu_reset_chips(drive_t& unit);

/// Runs an enabled unit up to a clock of the computer: through every access that it makes before
/// that clock's moment, and none at it or later.
void drive_cpu_execute(drive_t& unit, clk_t target);

/// Calls `signal` for a change that the computer has made after catching the unit up, with the
/// unit's clock at the moment of that change.
void drive_cpu_signal_at_meeting(drive_t& unit, void (*signal)(drive_t& unit));

/// Runs a unit up to the computer's clock. Of a backlog that `drive_cpu_execute` would skip whole,
/// it runs as much as that would accept. A unit that the monitor is watching stays where it is.
void drive_cpu_work_off_backlog(drive_t& unit);

/// Declares the drive to be in step with the computer, however long it has stood still.
void drive_cpu_reset_sync(drive_t& unit);

/// Follows the computer's clock, which has been set back by `sub`, and guards the drive's own.
void drive_cpu_prevent_clk_overflow(drive_t& unit, clk_t sub);

memspace_t drive_memspace(const drive_t& unit);

/// Write and read the module "DRIVECPU0" or "DRIVECPU1". Reading it resets the chips, whose own
/// modules are to follow.
bool drive_cpu_write_snapshot_module(drive_t& unit, snapshot_t& snapshot);
bool drive_cpu_read_snapshot_module(drive_t& unit, snapshot_t& snapshot);
