#include "machine/maincpu.h"

#include "core/cpu6502.h"
#include "machine/memory.h"
#include "machine/memory_map.h"
#include "machine/traps.h"
#include "machine/upcalls.h"
#include "services/log.h"

#include <limits>

clk_t maincpu_clk;
cpu_regs_t maincpu_regs;
uint32_t last_opcode_info;
int maincpu_rmw_flag;
cpu_int_status_t maincpu_int_status;
alarm_context_t maincpu_alarm_context;
clk_guard_t maincpu_clk_guard;

namespace {

/// A JAM has reset the machine in the frame that is running.
bool jam_reset_this_frame = false;

/// The computer as its 6510 sees it.
struct computer_bus_t {
    static cpu_regs_t& regs() { return maincpu_regs; }
    static clk_t& clk() { return maincpu_clk; }
    static uint32_t& last_opcode_info() { return ::last_opcode_info; }
    static int& rmw_flag() { return maincpu_rmw_flag; }
    static alarm_context_t& alarms() { return maincpu_alarm_context; }
    static cpu_int_status_t& int_status() { return maincpu_int_status; }
    static memspace_t memspace() { return MEMSPACE_COMPUTER; }

    static uint8_t read(uint16_t address) { return (*mem_read_row)[hi(address)](address); }
    static void store(uint16_t address, uint8_t value) {
        (*mem_store_row)[hi(address)](address, value);
    }

    // Most accesses are to plain RAM, and are spared the call.
    static const uint8_t* plain_read(uint16_t address) {
        return (*mem_read_row)[hi(address)] == mem_read_ram ? &mem_ram[address] : nullptr;
    }

    static uint8_t* plain_store(uint16_t address) {
        return (*mem_store_row)[hi(address)] == mem_store_ram ? &mem_ram[address] : nullptr;
    }

    /// Only the processor port, at the first two addresses, is not RAM.
    static uint8_t* plain_zero_page_store(uint8_t offset) {
        return offset > port_data ? &mem_ram[offset] : nullptr;
    }

    static uint16_t read_vector(uint16_t address) {
        const uint8_t high = read(u16(address + 1));
        return word(read(address), high);
    }

    static const uint8_t* code_at(uint16_t address) {
        const size_t page = size_t{address} >> 8;
        // Nearly all code is in RAM, where the host can fetch it without waiting for `base`.
        if (address < mem_layout->ram_fetch_limit[page]) [[likely]]
            return &mem_ram[address];
        return address < mem_layout->fetch_limit[page] ? mem_layout->base[page] + lo(address)
                                                       : nullptr;
    }

    static const uint8_t* zero_page() { return mem_ram.data(); }
    static uint8_t* stack_page() { return mem_ram.data() + 0x100; }
    static void store_zero_page(uint8_t offset, uint8_t value) {
        mem_store_zero_page(offset, value);
    }

    // The 6510 has no SO pin.
    static void before_overflow_test() {}
    static void overflow_cleared() {}

    [[gnu::noinline]] static bool serve_trap();
    [[gnu::noinline]] static void jam();
    [[gnu::noinline]] static void reset();
};

bool computer_bus_t::serve_trap() {
    return mem_rom_trap_allowed(maincpu_regs.pc) && traps_handler();
}

void computer_bus_t::jam() {
    // A reset starts the frame afresh. A program that jams again at once after every reset would
    // keep the frame from ever ending, and with it the window, the signals and quitting. So within
    // one frame only the first JAM resets, and the processor then stands jammed, as the chip does,
    // until the frame is over.
    if (jam_reset_this_frame) {
        maincpu_clk += 1;
        return;
    }
    switch (ui_jam_dialog("   Main CPU: JAM at $%04X   ", maincpu_regs.pc)) {
    case UI_JAM_HARD_RESET: mem_powerup(); [[fallthrough]];
    case UI_JAM_RESET:
        jam_reset_this_frame = true;
        reset();
        break;
    case UI_JAM_MONITOR: mon_enter(MEMSPACE_COMPUTER); break;
    default: maincpu_clk += 1; break;
    }
}

/// A, X, Y, SP and the flags survive a reset, and so do the monitor's checkpoints.
void computer_bus_t::reset() {
    drive_finish_pending_work();
    log_info(LOG_DEFAULT, "Main CPU: RESET.");
    const bool monitored = (maincpu_int_status.global_pending_int & IK_MONITOR) != 0;
    interrupt_cpu_status_init(maincpu_int_status, maincpu_clk);
    if (monitored)
        interrupt_monitor_trap_on(maincpu_int_status);

    maincpu_clk = reset_cycles;
    machine_reset();
    datasette_reset();
    mem_initialize_memory();
    maincpu_regs.pc = read_vector(reset_vector);
}

void maincpu_clk_overflow_callback(clk_t sub) {
    alarm_context_time_warp(maincpu_alarm_context, sub, -1);
    interrupt_cpu_status_time_warp(maincpu_int_status, sub, -1);
}

} // namespace

void maincpu_init() {
    alarm_context_init(maincpu_alarm_context, "MainCPU");
    maincpu_int_status.alarms = &maincpu_alarm_context;
    interrupt_cpu_status_init(maincpu_int_status, maincpu_clk);
    clk_guard_init(maincpu_clk_guard, maincpu_clk);
    clk_guard_add_callback(maincpu_clk_guard, maincpu_clk_overflow_callback);
}

void maincpu_start(uint16_t start) {
    maincpu_regs = {};
    computer_bus_t::reset();
    if (start != 0)
        maincpu_regs.pc = start;
    log_info(LOG_DEFAULT, "Main CPU: starting at $%04X.", maincpu_regs.pc);
}

void maincpu_frame_ended() {
    jam_reset_this_frame = false;
}

void maincpu_run(unsigned instructions) {
    cpu6502_run(computer_bus_t{}, [instructions](clk_t) mutable { return instructions-- != 0; });
}

void maincpu_mainloop(uint16_t start) {
    maincpu_start(start);
    for (;;)
        maincpu_run(std::numeric_limits<unsigned>::max());
}
