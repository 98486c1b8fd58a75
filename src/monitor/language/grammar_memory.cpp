/*
 * Reads the arguments of the commands for memory, code and labels and passes them to the
 * operations. Commands that only show something accept a missing or half-open range, while those
 * that fill, search, move or compare need both ends. mon_run_assemble differs from the rest: it
 * changes the scan mode halfway through its arguments and may leave assembly mode on, which
 * changes how mon_execute_line reads what follows.
 */
#include "monitor/language/grammar.h"

#include "monitor/assembler.h"
#include "monitor/disassembler.h"
#include "monitor/labels.h"
#include "monitor/memory.h"
#include "monitor/output.h"

#include <vector>

namespace {

using kind = token_kind_t;

} // namespace

void mon_run_show_memory(parser_t& parser) {
    // A radix must be followed by at least one address, whereas without one the range may be left
    // out and the current radix is used.
    if (!parser.at_end() && parser.at(kind::radix)) {
        const auto radix = static_cast<mon_radix_t>(parser.expect(kind::radix).value);
        mon_show_memory(radix, parser.last(parser.open_range()));
    } else {
        mon_show_memory(mon_radix(), parser.last(parser.optional_range()));
    }
}

void mon_run_show_text(parser_t& parser) {
    mon_show_text(parser.last(parser.optional_range()));
}

void mon_run_show_characters(parser_t& parser) {
    mon_show_bits(parser.last(parser.optional_range()), 8, 8);
}

void mon_run_show_sprites(parser_t& parser) {
    mon_show_bits(parser.last(parser.optional_range()), 24, 21);
}

void mon_run_show_io(parser_t& parser) {
    parser.end();
    mon_show_io();
}

void mon_run_enter_data(parser_t& parser) {
    const mon_address_t address = parser.address();
    mon_write_bytes(address, parser.last(parser.data_list()));
}

void mon_run_enter_binary(parser_t& parser) {
    parser.end();
    mon_print("Not yet.\n");
}

void mon_run_fill(parser_t& parser) {
    const mon_bounds_t bounds = parser.whole_range();
    mon_fill(bounds, parser.last(parser.data_list()));
}

void mon_run_hunt(parser_t& parser) {
    const mon_bounds_t bounds = parser.whole_range();
    mon_hunt(bounds, parser.last(parser.data_list()));
}

void mon_run_move(parser_t& parser) {
    const mon_bounds_t bounds = parser.whole_range();
    mon_move(bounds, parser.last(parser.address()));
}

void mon_run_compare(parser_t& parser) {
    const mon_bounds_t bounds = parser.whole_range();
    mon_compare(bounds, parser.last(parser.address()));
}

// Both parts are optional: a missing space becomes the default one, and a missing name is passed
// on as nullopt.
void mon_run_bank(parser_t& parser) {
    const memspace_t space = parser.optional_space();
    const std::optional<token_t> name = parser.last(parser.accept(kind::word));
    mon_bank(space, name ? std::optional(std::string(name->text)) : std::nullopt);
}

// The space is required here, so optional_space with its silent default would not do.
void mon_run_device(parser_t& parser) {
    mon_set_default_space(static_cast<memspace_t>(parser.last(parser.expect(kind::space)).value));
}

void mon_run_disassemble(parser_t& parser) {
    mon_disassemble_range(parser.last(parser.optional_range()));
}

// Collects the instructions before assembling any, so that a mistake in the third does not leave
// the first two in memory.
void mon_run_assemble(parser_t& parser) {
    // Behind a label no instruction may follow on the same line.
    const bool is_label = parser.at(kind::label);
    const mon_address_t address = parser.address();
    // The address has just been taken and nothing behind it has been peeked at, so the next token
    // is the first to be scanned as assembler.
    if (!is_label)
        parser.set_mode(scan_mode_t::assembler);

    std::vector<mon_instruction_t> instructions;
    // Set by the ':' and not by the number of instructions, so a single instruction with a ':'
    // behind it counts as a list too.
    bool is_list = false;
    while (!parser.at_end()) {
        instructions.push_back(parser.instruction());
        if (!parser.accept(':'))
            break;
        is_list = true;
    }
    parser.end();

    // Gives the instructions below their starting address. With none of them, assembly mode simply
    // begins here.
    mon_begin_assembly(address);
    for (const mon_instruction_t& instruction : instructions)
        mon_assemble_one(instruction);
    // A list is complete in itself. After a single instruction or none, assembly mode stays on and
    // the following lines are read as instructions.
    if (is_list)
        mon_end_assembly();
}

void mon_run_add_label(parser_t& parser) {
    const mon_address_t address = parser.address();
    mon_label_add(address, parser.last(parser.text(kind::label)));
}

void mon_run_delete_label(parser_t& parser) {
    const memspace_t space = parser.optional_space();
    mon_label_delete(space, parser.last(parser.text(kind::label)));
}

void mon_run_show_labels(parser_t& parser) {
    mon_label_list(parser.last(parser.optional_space()));
}
