/*
 * Turns the arguments of the commands for registers, running and checkpoints into calls to the
 * monitor's operations. The arguments and the end of the command are read first, through
 * parser.end or parser.last, and only then is anything changed, so a mistake in a command leaves
 * registers and checkpoints as they were. The commands that let the machine run finish by
 * requesting an exit from the monitor.
 */
#include "monitor/language/grammar.h"

#include "monitor/checkpoints.h"
#include "monitor/countdown.h"
#include "monitor/output.h"
#include "monitor/session.h"

#include <utility>
#include <vector>

namespace {

using kind = token_kind_t;

// Unlike leave, this does not abandon the line, so commands behind a separator still get their
// turn.
void resume() {
    mon_request_exit(mon_exit_t::resume);
}

// The end is checked first: with stray text behind the command it throws, and no exit is
// requested.
void leave(parser_t& parser, mon_exit_t request) {
    parser.end();
    parser.abandon_line();
    mon_request_exit(request);
}

/// The commands that set a checkpoint list them all when they get no argument.
bool lists_checkpoints(parser_t& parser) {
    if (!parser.at_end())
        return false;
    parser.end();
    checkpoint_list_all();
    return true;
}

} // namespace

void mon_run_registers(parser_t& parser) {
    if (parser.at_end()) {
        parser.end();
        return mon_show_registers(MEMSPACE_DEFAULT);
    }
    // Collected first and applied after the end is checked, so an error in the second assignment
    // also keeps the first from taking effect.
    std::vector<std::pair<mon_register_t, uint16_t>> assignments;
    do {
        const auto reg = static_cast<mon_register_t>(parser.expect(kind::reg).value);
        parser.expect('=');
        assignments.emplace_back(reg, u16(parser.number()));
    } while (parser.accept(','));
    parser.end();
    for (const auto& [reg, value] : assignments)
        mon_set_register(MEMSPACE_DEFAULT, reg, value);
}

// Sets the program counter of the space that the address names, which need not be the default one.
void mon_run_goto(parser_t& parser) {
    const mon_address_t address = parser.last(parser.address());
    mon_set_register(address.space, MON_REG_PC, address.location);
    resume();
}

void mon_run_step(parser_t& parser) {
    mon_step(parser.last(parser.optional_count()));
    resume();
}

void mon_run_next(parser_t& parser) {
    mon_next(parser.last(parser.optional_count()));
    resume();
}

void mon_run_return(parser_t& parser) {
    parser.end();
    mon_return();
    resume();
}

void mon_run_exit(parser_t& parser) {
    leave(parser, mon_exit_t::resume);
}

void mon_run_quit(parser_t& parser) {
    leave(parser, mon_exit_t::quit);
}

void mon_run_up(parser_t& parser) {
    mon_print("Going up %d stack frame(s).\n", parser.last(parser.optional_count()).value_or(1));
}

void mon_run_down(parser_t& parser) {
    mon_print("Going down %d stack frame(s).\n", parser.last(parser.optional_count()).value_or(1));
}

// The condition is parsed before the checkpoint is added, so a faulty condition leaves no
// checkpoint behind. It is attached only if mon_add_checkpoint returned a number.
void mon_run_break(parser_t& parser) {
    if (lists_checkpoints(parser))
        return;
    const mon_bounds_t bounds = parser.open_range();
    std::optional<cond_node_t> condition;
    if (parser.accept(kind::key_if))
        condition = parser.condition();
    parser.end();
    const std::optional<int> number = mon_add_checkpoint(bounds, MON_ACCESS_EXECUTE);
    if (number && condition)
        checkpoint_set_condition(*number, std::move(*condition));
}

// Takes no condition: open_range stops in front of a key_if, and the check for the end then
// rejects it.
void mon_run_trace(parser_t& parser) {
    if (!lists_checkpoints(parser))
        mon_add_checkpoint(parser.last(parser.open_range()), MON_ACCESS_EXECUTE, true);
}

void mon_run_watch(parser_t& parser) {
    if (lists_checkpoints(parser))
        return;
    // Without a key word both kinds of access count. At most one key word is read, so an address
    // must come directly behind it.
    int accesses = MON_ACCESS_LOAD | MON_ACCESS_STORE;
    if (parser.accept(kind::key_load))
        accesses = MON_ACCESS_LOAD;
    else if (parser.accept(kind::key_store))
        accesses = MON_ACCESS_STORE;
    mon_add_checkpoint(parser.last(parser.open_range()), accesses);
}

void mon_run_enable(parser_t& parser) {
    checkpoint_set_state(parser.last(parser.checkpoint_number()), true);
}

void mon_run_disable(parser_t& parser) {
    checkpoint_set_state(parser.last(parser.checkpoint_number()), false);
}

void mon_run_ignore(parser_t& parser) {
    const int number = parser.checkpoint_number();
    checkpoint_set_ignore(number, parser.last(parser.optional_count()).value_or(1));
}

// Deleting all requires that nothing follows. An argument that is no decimal number stays unread,
// and the check for the end throws before either branch is reached.
void mon_run_delete(parser_t& parser) {
    if (const std::optional<int> number = parser.last(parser.optional_checkpoint_number()))
        checkpoint_delete(*number);
    else
        checkpoint_delete_all();
}

void mon_run_condition(parser_t& parser) {
    const int number = parser.checkpoint_number();
    parser.expect(kind::key_if);
    checkpoint_set_condition(number, parser.last(parser.condition()));
}

void mon_run_command(parser_t& parser) {
    const int number = parser.checkpoint_number();
    // Thrown by hand, because at_end has just made unexpected_token the error that fail would
    // report.
    if (parser.at_end())
        throw mon_error_t::string_expected;
    checkpoint_set_command(number, parser.last(parser.text(kind::string)));
}

void mon_run_brmon(parser_t& /*parser*/) {
    throw mon_error_t::wrong_syntax;
}
