#include "monitor/monitor.h"

#include "monitor/checkpoints.h"
#include "monitor/countdown.h"
#include "monitor/disassembler.h"
#include "monitor/session.h"
#include "monitor/space.h"

#include <array>
#include <utility>

namespace {

/// Further accesses between two checks are not watched.
constexpr size_t max_watch_notes = 9;

/// The locations that a processor has read, or written, since it last called.
struct watch_notes_t {
    std::array<uint16_t, max_watch_notes> locations{};
    size_t count = 0;
};

struct processor_t {
    watch_notes_t loads;
    watch_notes_t stores;
    /// The user has just resumed at the instruction that the next call announces.
    bool resumes_unchecked = false;
};

struct {
    mon_per_space_t<processor_t> processors;
    /// The monitor is running. Its own accesses are not watched, and a drive that one of them makes
    /// catch up does so unchecked.
    bool active = false;
} state;

void note(watch_notes_t& notes, uint16_t location) {
    if (!state.active && notes.count < notes.locations.size())
        notes.locations[notes.count++] = location;
}

bool has_trap(memspace_t space, mon_trap_t reason) {
    return (mon_trap_mask(space) & reason) != 0;
}

/// Runs the monitor's work for a processor, unless that is calling from within the monitor.
template <typename Work>
void serve(memspace_t space, Work work) {
    if (std::exchange(state.active, true))
        return;
    mon_set_caller_space(space);
    work();
    state.active = false;
}

/// Says whether a check still calls for a stop. A checkpoint's command may have asked to leave the
/// monitor already, and that request must not outlive its check.
bool still_stops(bool hit) {
    if (!mon_exit_requested())
        return hit;
    if (hit)
        mon_run_session();
    else
        mon_take_exit_request();
    return false;
}

bool check_watchpoints(memspace_t space, watch_notes_t& notes, mon_access_t access) {
    bool stop = false;
    while (notes.count > 0)
        stop |= still_stops(mon_check_checkpoint({space, notes.locations[--notes.count]}, access));
    return stop;
}

bool check_checkpoints(memspace_t space) {
    processor_t& processor = state.processors[space];
    if (std::exchange(processor.resumes_unchecked, false))
        return false;
    bool stop = has_trap(space, MON_TRAP_BREAK) &&
                still_stops(mon_check_checkpoint(mon_pc(space), MON_ACCESS_EXECUTE));
    stop |= check_watchpoints(space, processor.loads, MON_ACCESS_LOAD);
    stop |= check_watchpoints(space, processor.stores, MON_ACCESS_STORE);
    return stop;
}

void stop_processor() {
    mon_run_session();
    // Accesses that no watchpoint is left for must not set off a later one.
    for (const memspace_t space : mon_spaces) {
        if (!has_trap(space, MON_TRAP_WATCH))
            state.processors[space].loads = state.processors[space].stores = {};
    }
}

} // namespace

void mon_init(monitor_interface_t& computer, monitor_interface_t& disk8,
              monitor_interface_t& disk9) {
    mon_attach_space(MEMSPACE_COMPUTER, computer);
    mon_attach_space(MEMSPACE_DISK8, disk8);
    mon_attach_space(MEMSPACE_DISK9, disk9);
}

void mon_after_instruction(memspace_t space) {
    if (has_trap(space, MON_TRAP_REGISTERS))
        mon_deliver_registers(space);
}

void mon_before_instruction(memspace_t space, bool interrupt_taken) {
    serve(space, [=] {
        // However many reasons there are to stop here, they make one stop.
        const bool counted_down = mon_check_step_count(space, interrupt_taken);
        const bool hit = check_checkpoints(space);
        if (counted_down && !hit)
            mon_disassemble_one(mon_pc(space));
        if (counted_down || hit)
            stop_processor();
        if (has_trap(space, MON_TRAP_STEP))
            mon_countdown_before_instruction(space);
    });
}

void mon_enter(memspace_t space) {
    serve(space, [=] {
        const bool was_checked = mon_trap_mask(space) != 0;
        stop_processor();
        // The processor calls again before this same instruction. Neither a step nor the first
        // checkpoint, if it is set right here, may stop it before it has moved.
        state.processors[space].resumes_unchecked =
            mon_countdown_is_fresh(space) || (!was_checked && mon_trap_mask(space) != 0);
    });
}

void mon_watch_note_load(uint16_t address, memspace_t space) {
    note(state.processors[space].loads, address);
}

void mon_watch_note_store(uint16_t address, memspace_t space) {
    note(state.processors[space].stores, address);
}
