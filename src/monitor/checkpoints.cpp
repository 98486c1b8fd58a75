/*
 * Keeps the monitor's checkpoints in a map by number and decides, for each access that a processor
 * reports, whether to stop. Adding or deleting one works out anew which traps each memory space
 * needs, so a processor calls in only for kinds that exist there. A reported access goes through
 * three steps: collect the matching numbers, decide for each whether it is a hit, then print it
 * and run its command. The other functions look a checkpoint up by number and report one that does
 * not exist.
 */
#include "monitor/checkpoints.h"

#include "monitor/disassembler.h"
#include "monitor/language/commands.h"
#include "monitor/output.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace {

// mon_add_checkpoint() fills the first four fields by position, so their order must not change.
struct checkpoint_t {
    int number = 0;
    mon_range_t range;
    // A set of mon_access_t bits: one checkpoint can watch loads and stores at once.
    int accesses = 0;
    // A trace prints its hits and runs its command, but does not stop the machine.
    bool trace = false;
    bool enabled = true;
    // How many more hits to let pass. It counts down to 0 and stays there.
    int ignore_count = 0;
    std::optional<cond_node_t> condition;
    std::optional<std::string> command;

    [[nodiscard]] bool is_on(mon_access_t access) const { return (accesses & access) != 0; }
};

struct {
    std::map<int, checkpoint_t> checkpoints;
    // This only goes up, even when all checkpoints are deleted, so an old number never comes to
    // mean a new checkpoint.
    int next_number = 1;
} state;

// The pointer stays good while others are added or deleted, but not beyond the deletion of its own
// checkpoint.
checkpoint_t* find_or_report(int number) {
    const auto found = state.checkpoints.find(number);
    if (found != state.checkpoints.end())
        return &found->second;
    mon_print("#%d not a valid breakpoint\n", number);
    return nullptr;
}

/// Has each processor call the monitor for just those kinds of checkpoint that its space has.
void update_traps() {
    mon_per_space_t<int> accesses;
    // Disabled checkpoints count as well, which is why enabling one later needs no update here.
    for (const auto& [number, checkpoint] : state.checkpoints)
        accesses[checkpoint.range.start.space] |= checkpoint.accesses;
    // This goes through all spaces, not just those with checkpoints, so that a trap is switched
    // off when its last checkpoint goes.
    for (const memspace_t space : mon_spaces) {
        mon_set_trap(space, MON_TRAP_BREAK, (accesses[space] & MON_ACCESS_EXECUTE) != 0);
        mon_set_trap(space, MON_TRAP_WATCH, (accesses[space] & ~MON_ACCESS_EXECUTE) != 0);
    }
}

const char* state_name(const checkpoint_t& checkpoint) {
    return checkpoint.enabled ? "enabled" : "disabled";
}

const char* kind_name(const checkpoint_t& checkpoint) {
    // Being a trace comes before the kind of access, so a trace on stores is also shown as
    // "TRACE".
    if (checkpoint.trace)
        return "TRACE";
    return checkpoint.is_on(MON_ACCESS_EXECUTE) ? "BREAK" : "WATCH";
}

const char* hit_name(const checkpoint_t& checkpoint) {
    if (checkpoint.is_on(MON_ACCESS_EXECUTE))
        return checkpoint.trace ? "Trace" : "Break";
    return checkpoint.is_on(MON_ACCESS_LOAD) ? "Watch-load" : "Watch-store";
}

void checkpoint_print(const checkpoint_t& checkpoint) {
    const mon_range_t& range = checkpoint.range;
    // Checkpoint 2 on stores to $d020 comes out as "WATCH: 2 A:$d020 store   enabled".
    mon_print("%s: %d A:$%04x", kind_name(checkpoint), checkpoint.number, range.start.location);
    if (range.length > 1)
        mon_print("-$%04x", range.last());
    mon_print("%s%s   %s\n", checkpoint.is_on(MON_ACCESS_LOAD) ? " load" : "",
              checkpoint.is_on(MON_ACCESS_STORE) ? " store" : "", state_name(checkpoint));
    if (checkpoint.condition)
        mon_print("\tCondition: %s\n", cond_format(*checkpoint.condition).c_str());
    if (checkpoint.command)
        mon_print("\tCommand: %s\n", checkpoint.command->c_str());
}

/// Returns the start and the number of each checkpoint on an access, the lowest start first.
std::vector<std::pair<uint16_t, int>> checkpoints_on(mon_address_t address, mon_access_t access) {
    std::vector<std::pair<uint16_t, int>> found;
    for (const auto& [number, checkpoint] : state.checkpoints) {
        const mon_range_t& range = checkpoint.range;
        // Whether it is enabled does not matter yet: cross() decides that, after the commands of
        // earlier hits have run.
        if (checkpoint.is_on(access) && range.start.space == address.space &&
            range.contains(address.location))
            found.emplace_back(range.start.location, number);
    }
    // Equal starts are ordered by number. For an access to $1080, #2 on $0800-$1fff comes before
    // #1 on $1000-$10ff.
    std::sort(found.begin(), found.end());
    return found;
}

/// Decides whether a crossing is a hit. Only one that would have been uses up the ignore count.
bool cross(checkpoint_t& checkpoint) {
    // The condition is evaluated only for an enabled checkpoint, and a crossing that fails it
    // leaves the ignore count alone.
    if (!checkpoint.enabled || (checkpoint.condition && cond_evaluate(*checkpoint.condition) == 0))
        return false;
    // With a count of 2, the first two crossings take it to 1 and 0, and the third is a hit.
    if (checkpoint.ignore_count <= 0)
        return true;
    --checkpoint.ignore_count;
    return false;
}

} // namespace

std::optional<int> mon_add_checkpoint(const mon_bounds_t& bounds, int accesses, bool trace) {
    const std::optional<mon_range_t> range = mon_resolve_range(bounds, 1);
    // A range that cannot be resolved uses up no number and leaves the traps alone.
    if (!range)
        return std::nullopt;
    const int number = state.next_number++;
    state.checkpoints[number] = {number, *range, accesses, trace};
    update_traps();
    checkpoint_print(state.checkpoints[number]);
    return number;
}

bool mon_check_checkpoint(mon_address_t address, mon_access_t access) {
    bool stop = false;
    // The numbers are collected before any command runs, because a command may change the map, and
    // that could break a loop over it.
    for (const auto& [start, number] : checkpoints_on(address, access)) {
        // A command may delete any checkpoint, its own too: so look each up, and run a copy.
        const auto found = state.checkpoints.find(number);
        if (found == state.checkpoints.end() || !cross(found->second))
            continue;
        const checkpoint_t& checkpoint = found->second;
        // This is settled before the command runs, so a breakpoint that deletes itself still stops
        // the machine. One breakpoint is enough, however many traces are hit with it.
        stop |= !checkpoint.trace;
        mon_print("#%d (%s) ", number, hit_name(checkpoint));
        // This shows the instruction at the program counter, which for a watch is not the address
        // accessed.
        mon_disassemble_one(mon_pc(address.space));
        if (const std::optional<std::string> command = checkpoint.command) {
            mon_print("Executing: %s\n", command->c_str());
            // `checkpoint` may be gone after this line, so nothing below may use it.
            mon_execute_line(*command);
        }
    }
    return stop;
}

void checkpoint_set_state(int number, bool enabled) {
    if (checkpoint_t* checkpoint = find_or_report(number)) {
        // The traps need no update, since they do not depend on this flag.
        checkpoint->enabled = enabled;
        mon_print("Set breakpoint #%d to state: %s\n", number, state_name(*checkpoint));
    }
}

void checkpoint_set_ignore(int number, int count) {
    if (checkpoint_t* checkpoint = find_or_report(number)) {
        // The new count replaces what is left of the old one, and 0 ends the ignoring at once.
        checkpoint->ignore_count = count;
        mon_print("Ignoring the next %d crossings of breakpoint #%d\n", count, number);
    }
}

void checkpoint_set_condition(int number, cond_node_t condition) {
    if (checkpoint_t* checkpoint = find_or_report(number)) {
        // Printing has to come before the move below, which takes the contents of `condition`.
        mon_print("Setting breakpoint %d condition to: %s\n", number,
                  cond_format(condition).c_str());
        checkpoint->condition = std::move(condition);
    }
}

void checkpoint_set_command(int number, const std::string& command) {
    if (checkpoint_t* checkpoint = find_or_report(number)) {
        checkpoint->command = command;
        mon_print("Setting breakpoint %d command to: %s\n", number, command.c_str());
    }
}

void checkpoint_delete(int number) {
    if (find_or_report(number) != nullptr) {
        state.checkpoints.erase(number);
        // The one deleted may have been the last of its kind in its space, and the processor would
        // go on calling for nothing.
        update_traps();
    }
}

void checkpoint_delete_all() {
    mon_print("Deleting all breakpoints\n");
    state.checkpoints.clear();
    update_traps();
}

void checkpoint_list_all() {
    if (state.checkpoints.empty())
        mon_print("No breakpoints are set\n");
    // The map is ordered, so the list goes by number, which is also the order in which they were
    // added.
    for (const auto& [number, checkpoint] : state.checkpoints)
        checkpoint_print(checkpoint);
}
