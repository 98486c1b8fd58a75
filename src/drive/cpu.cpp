#include "drive/cpu.h"

#include "core/cpu6502.h"
#include "drive/chips/wiring.h"
#include "drive/unit.h"
#include "machine/maincpu.h"
#include "machine/memory.h"
#include "services/util.h"

#include <algorithm>
#include <utility>

namespace {

/// The computer's cycles are converted in stretches of this length, so that a 1571 which changes
/// its clock rate soon runs at the new one.
constexpr clk_t sync_stretch = 4096;

/// A drive that has been left alone for longer than this does not catch up, unless its DOS may
/// still be starting.
constexpr clk_t longest_backlog = 0xFFFFFF;
constexpr clk_t dos_start_cycles = 934639;

/// Where the 1541's DOS starts after a reset.
constexpr uint16_t dos_reset_address = 0xEAA0;

/// The last address from which three bytes can be fetched at once.
constexpr uint32_t last_fetch_address = 0xFFFC;

/// The drive as its 6502 sees it.
struct drive_bus_t {
    drive_t& unit;

    cpu_regs_t& regs() const { return unit.cpu.regs; }
    clk_t& clk() const { return unit.clk; }
    uint32_t& last_opcode_info() const { return unit.cpu.last_opcode_info; }
    int& rmw_flag() const { return unit.cpu.rmw_flag; }
    alarm_context_t& alarms() const { return unit.cpu.alarm_context; }
    cpu_int_status_t& int_status() const { return unit.cpu.int_status; }
    memspace_t memspace() const { return drive_memspace(unit); }

    uint8_t read(uint16_t address) const { return drive_mem_read(unit, address); }
    void store(uint16_t address, uint8_t value) const { drive_mem_store(unit, address, value); }

    // Every page of the drive's memory is reached through its map: a test that spared RAM and ROM
    // the call was measured slower.
    static const uint8_t* plain_read(uint16_t /*address*/) { return nullptr; }
    static uint8_t* plain_store(uint16_t /*address*/) { return nullptr; }
    uint8_t* plain_zero_page_store(uint8_t offset) const { return &unit.memory.ram[offset]; }

    uint16_t read_vector(uint16_t address) const {
        const uint8_t low = read(address);
        return word(low, read(u16(address + 1)));
    }

    const uint8_t* code_at(uint16_t address) const {
        if (address >= unit.memory.rom_start)
            return address <= last_fetch_address ? &unit.rom[address] : nullptr;
        return address < unit.memory.ram_fetch_limit ? &unit.memory.ram[address] : nullptr;
    }

    const uint8_t* zero_page() const { return unit.memory.ram.data(); }
    uint8_t* stack_page() const { return unit.memory.stack_page; }
    void store_zero_page(uint8_t offset, uint8_t value) const { unit.memory.ram[offset] = value; }

    /// Byte ready is wired to the SO pin, but matters only to an instruction that looks at V.
    void before_overflow_test() const {
        if (!unit.head.byte_ready_active())
            return;
        drive_rotate_disk(unit);
        if (unit.head.byte_ready)
            regs().set_flag(flag_overflow, true);
    }

    /// The pin sets V the moment a byte arrives, so a byte that has passed the head by the time V
    /// is cleared is erased with it, though no one has looked at the head since. A 1571's port
    /// keeps such a byte.
    void overflow_cleared() const {
        unit.head.byte_ready_port = false;
        if (unit.head.byte_ready_active())
            drive_rotate_disk(unit);
        unit.head.byte_ready = false;
    }

    // The rare calls take the unit rather than this handle, which can then live in registers.
    bool serve_trap() const { return serve_drive_trap(unit); }
    void jam() const { jam_drive(unit); }
    void reset() const { reset_drive(unit); }

    [[gnu::noinline]] static bool serve_drive_trap(drive_t& unit);
    [[gnu::noinline]] static void jam_drive(drive_t& unit);
    [[gnu::noinline]] static void reset_drive(drive_t& unit);
};

bool drive_bus_t::serve_drive_trap(drive_t& unit) {
    uint16_t& pc = unit.cpu.regs.pc;
    if (pc == idle_trap_address) {
        pc = idle_trap_resume;
        const clk_t next_clk = unit.cpu.alarm_context.next_clk;
        if (unit.idle_method == idle_trap && next_clk != clk_never)
            unit.clk = next_clk;
        return true;
    }
    if (pc == job_trap_address) {
        pc = job_trap_resume;
        wd1770_job_trap(unit);
        return true;
    }
    return false;
}

void drive_bus_t::jam_drive(drive_t& unit) {
    uint16_t& pc = unit.cpu.regs.pc;
    // The computer takes its reset only after the drive has caught up, and one answer is enough.
    const bool answered = (maincpu_int_status.global_pending_int & IK_RESET) != 0;
    switch (answered ? UI_JAM_CONTINUE
                     : ui_jam_dialog("%s CPU: JAM at $%04X  ", unit.model().name, pc)) {
    case UI_JAM_MONITOR: mon_enter(drive_memspace(unit)); return;
    case UI_JAM_HARD_RESET: mem_powerup(); [[fallthrough]];
    case UI_JAM_RESET:
        pc = dos_reset_address;
        interrupt_trigger_reset(maincpu_int_status);
        break;
    default: break;
    }
    unit.clk += 1;
}

/// A, X, Y, SP and the flags survive a reset.
void drive_bus_t::reset_drive(drive_t& unit) {
    log_info(unit.log, "RESET.");
    unit.clk = reset_cycles;
    drive_restart_rotation(unit);
    drive_cpu_reset_chips(unit);
    unit.cpu.regs.pc = drive_bus_t{unit}.read_vector(reset_vector);
}

bool is_monitored(const drive_t& unit) {
    return (unit.cpu.int_status.global_pending_int & IK_MONITOR) != 0;
}

/// Drops every request but the monitor's.
void clear_interrupts(drive_t& unit) {
    cpu_int_status_t& status = unit.cpu.int_status;
    const bool monitored = is_monitored(unit);
    interrupt_cpu_status_init(status, unit.clk);
    if (monitored)
        interrupt_monitor_trap_on(status);
}

/// Whether an instruction makes all its accesses before the stop clock. While the monitor watches
/// the drive, which it does before every instruction, the drive finishes whole instructions
/// instead, so that it never meets a breakpoint twice.
bool reaches_before_stop(drive_t& unit, clk_t clk, cpu6502_code_t code) {
    return clk + cpu6502_reach(drive_bus_t{unit}, code) < unit.cpu.stop_clk || is_monitored(unit);
}

/// Runs the drive for a number of the computer's cycles.
void run_stretch(drive_t& unit, clk_t main_cycles) {
    drive_cpu_t& cpu = unit.cpu;
    const uint32_t cycles = main_cycles * cpu.sync_factor * unit.clock_frequency;
    const uint32_t fraction = cpu.sync_fraction + u16(cycles);
    cpu.sync_fraction = u16(fraction);
    cpu.stop_clk += (cycles >> 16) + (fraction >> 16);
    cpu6502_run(
        drive_bus_t{unit}, [&unit](clk_t clk) { return clk < unit.cpu.stop_clk; },
        [&unit](clk_t clk, cpu6502_code_t code) {
            return clk + cpu6502_longest_reach < unit.cpu.stop_clk ||
                   reaches_before_stop(unit, clk, code);
        });
}

void drive_clk_overflow_callback(drive_t& unit, clk_t sub) {
    unit.cpu.stop_clk -= sub;
    drive_rebase_rotation(unit, sub);
    alarm_context_time_warp(unit.cpu.alarm_context, sub, -1);
    interrupt_cpu_status_time_warp(unit.cpu.int_status, sub, -1);
}

} // namespace

void drive_cpu_early_init(drive_t& unit) {
    drive_cpu_t& cpu = unit.cpu;
    clk_guard_init(cpu.clk_guard, unit.clk);
    clk_guard_add_callback(cpu.clk_guard,
                           [&unit](clk_t sub) { drive_clk_overflow_callback(unit, sub); });
    alarm_context_init(cpu.alarm_context, util_format("DRIVE#%d", unit.number()));
    cpu.int_status.alarms = &cpu.alarm_context;
    via1_init(unit);
    via2_init(unit);
    drive_cias_init(unit);
    wd1770_init(unit);
    drive_riots_init(unit);
    fdc_init(unit);
}

void drive_cpu_init(drive_t& unit) {
    drive_mem_init(unit);
    drive_cpu_reset(unit);
}

void drive_cpu_reset(drive_t& unit) {
    unit.clk = 0;
    drive_restart_rotation(unit);
    drive_cpu_reset_sync(unit);
    clear_interrupts(unit);
    interrupt_trigger_reset(unit.cpu.int_status);
}

void drive_cpu_take_pending_reset(drive_t& unit) {
    if ((unit.cpu.int_status.global_pending_int & IK_RESET) != 0)
        drive_bus_t{unit}.reset();
}

void drive_cpu_reset_chips(drive_t& unit) {
    clear_interrupts(unit);
    via_reset(unit.via1);
    via_reset(unit.via2);
    drive_cias_reset(unit);
    wd1770_reset(unit);
    riot_reset(unit.riot1);
    riot_reset(unit.riot2);
    fdc_reset(unit);
}

void drive_cpu_execute(drive_t& unit, clk_t target) {
    drive_cpu_t& cpu = unit.cpu;
    // The monitor, stopped in this drive, may touch the bus on the computer's behalf.
    if (!unit.enable || cpu.running)
        return;
    const clk_t start = std::exchange(cpu.sync_main_clk, target);
    if (target - start > longest_backlog && unit.clk > dos_start_cycles) {
        log_info(unit.log, "Skipping cycles.");
        return;
    }

    cpu.running = true;
    for (clk_t done = start; done < target;) {
        // A long backlog is more than the guard's check at the end of the frame leaves room for.
        if (unit.clk >= clk_guard_limit) [[unlikely]]
            clk_guard_prevent_overflow(cpu.clk_guard);
        const clk_t stretch = std::min(target - done, sync_stretch);
        run_stretch(unit, stretch);
        done += stretch;
    }
    cpu.running = false;
}

void drive_cpu_signal_at_meeting(drive_t& unit, void (*signal)(drive_t& unit)) {
    if (!unit.enable) {
        signal(unit);
        return;
    }
    const clk_t clk = std::exchange(unit.clk, unit.cpu.stop_clk);
    signal(unit);
    unit.clk = clk;
}

void drive_cpu_work_off_backlog(drive_t& unit) {
    clk_t& synced = unit.cpu.sync_main_clk;
    // The program may be ending, which is no time to meet a breakpoint.
    if (is_monitored(unit) || synced >= maincpu_clk)
        return;
    synced = maincpu_clk - std::min(maincpu_clk - synced, longest_backlog);
    drive_cpu_execute(unit, maincpu_clk);
}

void drive_cpu_reset_sync(drive_t& unit) {
    unit.cpu.sync_main_clk = maincpu_clk;
    unit.cpu.stop_clk = unit.clk;
}

void drive_cpu_prevent_clk_overflow(drive_t& unit, clk_t sub) {
    drive_cpu_t& cpu = unit.cpu;
    if (cpu.sync_main_clk < sub)
        drive_cpu_execute(unit, maincpu_clk + sub);
    cpu.sync_main_clk = unit.enable ? cpu.sync_main_clk - sub : maincpu_clk;
    clk_guard_prevent_overflow(cpu.clk_guard);
}

memspace_t drive_memspace(const drive_t& unit) {
    return unit.dnr == 0 ? MEMSPACE_DISK8 : MEMSPACE_DISK9;
}
