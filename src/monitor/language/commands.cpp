/*
 * Works through a line command by command, with one parser keeping the place in it. Each command
 * goes either to the assembler or to the function found in the command table, depending on whether
 * assembly mode is on at that moment. Reading code reports a mistake by throwing a mon_error_t,
 * which is caught around the whole loop, so commands already carried out keep their effect.
 */
#include "monitor/language/commands.h"

#include "monitor/assembler.h"
#include "monitor/language/command_table.h"
#include "monitor/language/parser.h"
#include "monitor/output.h"

namespace {

const char* error_text(mon_error_t error) {
    switch (error) {
    case mon_error_t::wrong_syntax: break;
    case mon_error_t::nested_too_deeply: return "Bad first address in range:";
    case mon_error_t::bad_command: return "Bad command:";
    case mon_error_t::checkpoint_number_expected: return "Checkpoint number expected:";
    case mon_error_t::unexpected_token: return "Unexpected token:";
    case mon_error_t::parenthesis_expected: return "')' expected:";
    case mon_error_t::operand_missing: return "Compare operation missing an operand:";
    case mon_error_t::file_name_expected: return "Expecting a filename:";
    case mon_error_t::address_too_large: return "Address too large:";
    case mon_error_t::immediate_too_large: return "Immediate argument too large:";
    case mon_error_t::string_expected: return "Expecting a string.";
    case mon_error_t::undefined_label: return "Found an undefined label.";
    }
    return "Wrong syntax:";
}

void run_instruction(parser_t& parser) {
    const mon_instruction_t instruction = parser.instruction();
    parser.end();
    mon_assemble_one(instruction);
}

void run_command(parser_t& parser) {
    const mon_command_t* command = mon_find_command(parser.text(token_kind_t::word));
    if (command == nullptr)
        throw mon_error_t::bad_command;
    // Has to happen before anything peeks behind the command word, because a token is scanned in
    // the mode set at that time.
    parser.set_mode(command->scan_mode);
    command->run(parser);
}

} // namespace

void mon_execute_line(const std::string& line) {
    parser_t parser(line);
    try {
        while (!parser.finished()) {
            // Asked anew for each command, since the one before may have started or ended
            // assembly.
            const bool assembling = mon_asm_address().has_value();
            parser.begin_command(assembling ? scan_mode_t::assembler : scan_mode_t::command_word);
            // Reached by an empty line and by a separator with nothing behind it.
            if (parser.at(token_kind_t::end_of_line)) {
                mon_end_assembly();
                return;
            }
            if (assembling)
                run_instruction(parser);
            else
                run_command(parser);
        }
    } catch (const mon_error_t error) {
        // The line is indented by two spaces and so is the caret: column 3 gives five spaces,
        // which puts the caret under the fourth character.
        mon_print("ERROR -- %s\n  %s\n%*s  ^\n", error_text(error), line.c_str(),
                  static_cast<int>(parser.column()), "");
        mon_end_assembly();
    }
}
