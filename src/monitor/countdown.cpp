#include "monitor/countdown.h"

#include "monitor/output.h"

namespace {

constexpr uint8_t brk = 0x00;
constexpr uint8_t jsr = 0x20;
constexpr uint8_t rti = 0x40;
constexpr uint8_t rts = 0x60;

/// BRK and the interrupts push the PC and the status.
constexpr int interrupt_frame_size = 3;

struct countdown_t {
    int count = 0;
    bool skips_subroutines = false;
    /// How many returns are still to come before instructions count again.
    int level = 0;
    /// The instruction in progress, and the stack pointer before it.
    std::optional<uint8_t> opcode;
    uint16_t sp = 0;
};

mon_per_space_t<countdown_t> countdowns;

void start(const countdown_t& countdown) {
    countdowns[mon_caller_space()] = countdown;
    mon_set_trap(mon_caller_space(), MON_TRAP_STEP, countdown.count != 0);
}

/// A BRK that pushes nothing is a trap in a ROM, and no RTI will follow.
bool entered_brk_handler(memspace_t space, bool interrupt_taken) {
    const countdown_t& countdown = countdowns[space];
    const int pushed = u8(countdown.sp - mon_get_register(space, MON_REG_SP));
    return countdown.opcode == brk && pushed == interrupt_frame_size * (interrupt_taken ? 2 : 1);
}

void follow_nesting(memspace_t space, bool interrupt_taken) {
    countdown_t& countdown = countdowns[space];
    const uint8_t opcode = *countdown.opcode;
    if (countdown.level == 0 && opcode != jsr)
        return;
    if (opcode == jsr || entered_brk_handler(space, interrupt_taken))
        ++countdown.level;
    else if (opcode == rts || opcode == rti)
        --countdown.level;
    // This also covers an interrupt right behind the last return, so that we stop in the caller.
    if (interrupt_taken)
        ++countdown.level;
}

} // namespace

void mon_step(std::optional<int> count) {
    if (count)
        mon_print("Stepping through the next %d instruction(s).\n", *count);
    start({.count = count.value_or(1)});
}

void mon_next(std::optional<int> count) {
    if (count)
        mon_print("Nexting through the next %d instruction(s).\n", *count);
    start({.count = count.value_or(1), .skips_subroutines = true});
}

void mon_return() {
    start({.count = 1, .skips_subroutines = true, .level = 1});
}

bool mon_countdown_is_fresh(memspace_t space) {
    return countdowns[space].count != 0 && !countdowns[space].opcode;
}

void mon_countdown_before_instruction(memspace_t space) {
    countdowns[space].opcode = mon_fetch_opcode(space);
    countdowns[space].sp = mon_get_register(space, MON_REG_SP);
}

bool mon_check_step_count(memspace_t space, bool interrupt_taken) {
    countdown_t& countdown = countdowns[space];
    if (!countdown.opcode)
        return false;
    if (countdown.skips_subroutines)
        follow_nesting(space, interrupt_taken);
    if (countdown.level > 0)
        return false;
    if (countdown.count > 1) {
        --countdown.count;
        return false;
    }
    countdown = {};
    mon_set_trap(space, MON_TRAP_STEP, false);
    return true;
}
