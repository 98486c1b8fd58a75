/*
 * Finds monitor commands by name and answers the help command. One constant table holds the names,
 * the functions that run the commands, their syntax and help texts, and for some a special scan
 * mode. mon_find_command searches it and hands out a pointer to an entry, or null for an unknown
 * word. Help is itself an entry: run_help either prints the names in two columns or explains one
 * command, using the same search.
 */
#include "monitor/language/command_table.h"

#include "monitor/language/grammar.h"
#include "monitor/output.h"
#include "services/util.h"

#include <algorithm>

namespace {

// Declared ahead because the table points to it, while its definition reaches the table through
// the functions below.
void run_help(parser_t& parser);

// Short names for the two scan modes that several rows share; the others are spelled out in their
// rows.
constexpr scan_mode_t file_name = scan_mode_t::file_name;
constexpr scan_mode_t rest_of_line = scan_mode_t::rest_of_line;

// A row gives the name, the abbreviation, the handler, the syntax, the help text and the scan
// mode. Rows are searched from the top and the first match wins, so a new name or abbreviation
// must not repeat an earlier one in any letter case. The order is also that of the help listing. A
// command without an abbreviation needs an empty string and not nullptr, because the code below
// reads its first character. A help text of nullptr is allowed: the command is still found and
// listed, and explain_command says that it has no help.
constexpr mon_command_t commands[] = {
    {"~", "", mon_run_convert, "<number>",
     "Display the specified number in decimal, hex, octal and binary."},
    {">", "", mon_run_enter_data, "[<address>] <data_list>",
     "Write the specified data at `address'."},
    {"@", "", mon_run_disk_command, "<disk command>",
     "Perform a disk command on the currently attached disk image on drive 8.  The\n"
     "specified disk command is sent to the drive's channel #15.",
     rest_of_line},
    {"]", "", mon_run_enter_binary},
    {"a", "", mon_run_assemble, "<address> [ <instruction> [: <instruction>]* ]",
     "Assemble instructions to the specified address.  If only one instruction\n"
     "is specified, enter assembly mode (enter an empty line to exit assembly\n"
     "mode)."},
    {"add_label", "al", mon_run_add_label, "<address> <label>",
     "Give `address' a name, which begins with a dot.  The name is shown in\n"
     "disassembly and can be used in place of the address in commands."},
    {"bank", "", mon_run_bank, "[<memspace>] [bankname]",
     "If bankname is not given, print the possible banks for the memspace.\n"
     "If bankname is given set the current bank in the memspace to the given\n"
     "bank.",
     scan_mode_t::bank_name},
    {"bload", "bl", mon_run_bload, "\"<filename>\" <address>",
     "Load all of the specified file into memory at the specified address.", file_name},
    {"br", "", mon_run_block_read, "<track> <sector> [<address>]",
     "Read a block of the disk in drive 8 into memory at the specified address.\n"
     "If no address is given, the block is displayed."},
    {"break", "", mon_run_break, "[<address> [if <cond_expr>] ]",
     "If no address is given, the currently valid watchpoints are printed.\n"
     "If an address is given, a breakpoint is set for that address and the\n"
     "breakpoint number is printed.  A conditional expression can also be\n"
     "specified for the breakpoint.  For more information on conditions, see\n"
     "the CONDITION command."},
    {"brmon", "", mon_run_brmon},
    {"bsave", "bs", mon_run_bsave, "\"<filename>\" <address_range>",
     "Save the specified memory to a file, without a load address.", file_name},
    {"bw", "", mon_run_block_write, "<track> <sector> <address>",
     "Write the 256 bytes at `address' to a block of the disk in drive 8."},
    {"cd", "", mon_run_change_dir, "<directory>", "Change the working directory.", rest_of_line},
    {"command", "", mon_run_command, "<checknum> \"<command>\"",
     "Specify `command' as the command to execute when checkpoint `checknum'\n"
     "is hit.  Note that the `x' command is not yet supported as a\n"
     "command argument."},
    {"compare", "c", mon_run_compare, "<address_range> <address>",
     "Compare the specified range with the memory at `address', and display the\n"
     "bytes that differ."},
    {"condition", "cond", mon_run_condition, "<checknum> if <cond_expr>",
     "Each time the specified checkpoint is examined, the condition is\n"
     "evaluated.  If it evalutes to true, the checkpoint is activated.\n"
     "Otherwise, it is ignores.  If registers are specified in the expression,\n"
     "the values used are those at the time the checkpoint is examined, not\n"
     "when the condition is set.\n"},
    {"d", "", mon_run_disassemble, "[<address> [<address>]]",
     "Disassemble instructions.  If two addresses are specified, they are used\n"
     "as a start and end address.  If only one is specified, it is treated as\n"
     "the start address and a default number of instructions are\n"
     "disassembled.  If no addresses are specified, a default number of\n"
     "instructions are disassembled from the dot address."},
    {"delete", "del", mon_run_delete, "[<checknum>]",
     "Delete the specified checkpoint.  If no number is given, all checkpoints\n"
     "are deleted."},
    {"delete_label", "dl", mon_run_delete_label},
    {"device", "dev", mon_run_device, "[c:|d:]",
     "Set the default memory device to either the computer `c:' or the\n"
     "disk (`d:')."},
    {"disable", "", mon_run_disable, "<checknum>",
     "Switch the specified checkpoint off without deleting it."},
    {"down", "", mon_run_down},
    {"dump", "", mon_run_dump, "", nullptr, file_name},
    {"enable", "", mon_run_enable, "<checknum>", "Switch the specified checkpoint on again."},
    {"exit", "x", mon_run_exit, "", "Leave the monitor and resume execution."},
    {"fill", "f", mon_run_fill, "<address_range> <data_list>",
     "Fill the specified range with the data, repeated as often as it fits."},
    {"goto", "g", mon_run_goto, "<address>", "Set the PC to `address' and resume execution."},
    {"help", "?", run_help, "", nullptr, rest_of_line},
    {"hunt", "h", mon_run_hunt, "<address_range> <data_list>",
     "Search the specified range for the data, and display the address of\n"
     "each match."},
    {"i", "", mon_run_show_text, "[<address> [<address>]]",
     "Display the contents of memory as PETSCII text."},
    {"ignore", "", mon_run_ignore, "<checknum> [<count>]",
     "Ignore a checkpoint a given number of crossings.  If no count is given,\n"
     "the default value is 1.\n"},
    {"io", "", mon_run_show_io},
    {"load", "l", mon_run_load, "\"<filename>\" <address>",
     "Load the specified file into memory at the specified address. Set BASIC\n"
     "pointers appropriately (not all emulators). Use (otherwise ignored)\n"
     "two-byte load address from file if no address specified.",
     file_name},
    {"load_labels", "ll", mon_run_load_labels, "\"<filename>\"",
     "Add the labels of a file that was written by the SAVE_LABELS command.", file_name},
    {"m", "", mon_run_show_memory, "[<data_type>] [<address_opt_range>]",
     "Display the contents of memory.  If no datatype is given, the default is\n"
     "used.  If only one address is specified, the length of data displayed is\n"
     "based on the datatype.  If no addresses are given, the 'dot' address is\n"
     "used."},
    {"mc", "", mon_run_show_characters, "[<address> [<address>]]",
     "Display the contents of memory as characters of 8 by 8 pixels."},
    {"move", "t", mon_run_move, "<address_range> <address>",
     "Copy the specified range to `address'.  The two regions may overlap."},
    {"ms", "", mon_run_show_sprites, "[<address> [<address>]]",
     "Display the contents of memory as sprites of 24 by 21 pixels."},
    {"next", "n", mon_run_next, "",
     "Advance to the next instruction.  Subroutines are treated as\n"
     "a single instruction."},
    {"playback", "pb", mon_run_playback, "\"<filename>\"",
     "Monitor commands from the specified file are read and executed.  This\n"
     "command stops at the end of file or when a STOP command is read.",
     file_name},
    {"print", "p", mon_run_print, "<expression>",
     "Display the value of the expression in decimal.  Write blanks around a `+'."},
    {"quit", "", mon_run_quit, "", "End the emulator."},
    {"radix", "rad", mon_run_radix, "[H|D|O|B]",
     "Set the default radix to hex, decimal, octal, or binary.  With no\n"
     "argument, the current radix is printed."},
    {"record", "rec", mon_run_record, "\"<filename>\"",
     "After this command, all commands entered are written to the specified\n"
     "file until the STOP command is entered.",
     file_name},
    {"registers", "r", mon_run_registers, "[<reg_name> = <number> [, <reg_name> = <number>]*]",
     "Assign respective registers.  With no parameters, display register\n"
     "values.",
     scan_mode_t::register_name},
    {"return", "ret", mon_run_return, "",
     "Continues execution and returns to the monitor just before the next\n"
     "RTS or RTI is executed."},
    {"save", "s", mon_run_save, "\"<filename>\" <address_range>",
     "Save the specified memory to a file, behind its two-byte load address.", file_name},
    {"save_labels", "sl", mon_run_save_labels, "\"<filename>\"",
     "Save the labels of the default memspace to a file.", file_name},
    {"show_labels", "shl", mon_run_show_labels, "[<memspace>]",
     "Display the labels of the memspace, the newest first."},
    {"sidefx", "sfx", mon_run_sidefx, "[on|off|toggle]",
     "Control how monitor generated reads affect memory locations that have\n"
     "read side-effects.  If the argument is 'on' then reads may cause\n"
     "side-effects.  If the argument is 'off' then reads don't cause\n"
     "side-effects.  If the argument is 'toggle' then the current mode is\n"
     "switched.  No argument displays the current state."},
    {"step", "z", mon_run_step, "[<count>]",
     "Single-step through instructions.  COUNT allows stepping\n"
     "more than a single instruction at a time."},
    {"stop", "", mon_run_stop, "", "Stop recording commands.  See the RECORD command."},
    {"system", "sys", mon_run_system, "", nullptr, rest_of_line},
    {"trace", "tr", mon_run_trace, "[<address> [<address>]]",
     "Set a tracepoint, which displays each instruction executed in its range\n"
     "without stopping.  If no address is given, all checkpoints are printed."},
    {"undump", "", mon_run_undump, "", nullptr, file_name},
    {"up", "", mon_run_up},
    {"verify", "v", mon_run_verify, "", nullptr, file_name},
    {"watch", "w", mon_run_watch, "[[load|store] <address> [<address>]]",
     "Set a watchpoint, which stops after an instruction that has read (load)\n"
     "or written (store) its range; by default it watches both.  If no address\n"
     "is given, all checkpoints are printed."},
};

// Prints the table in its own order, including the commands that have no help text.
void list_commands() {
    mon_print("\nAvailable commands are:\n\n");
    // Asked before each entry, so that the listing can end early; the closing newlines are printed
    // all the same.
    for (size_t i = 0; i < std::size(commands) && !mon_output_stopped(); ++i) {
        // Name and abbreviation are joined first, so that the padding below counts both:
        // "condition (cond)" has 16 characters and gets 24 blanks.
        std::string entry = commands[i].name;
        if (*commands[i].abbreviation != '\0')
            entry += util_format(" (%s)", commands[i].abbreviation);
        // Even indexes fill the left column, 40 wide, and odd ones end the line, so "~" and ">"
        // share the first line. A longer entry would not be cut but would push its neighbour to
        // the right.
        mon_print(i % 2 == 0 ? "%-40s" : "%s\n", entry.c_str());
    }
    // After a left entry the first newline ends the unfinished line; after a right one both only
    // add blank lines.
    mon_print("\n\n");
}

// Each failed check prints its message and returns, so the code behind it can use the entry and
// its help text without testing them again.
void explain_command(const std::string& word) {
    const mon_command_t* command = mon_find_command(word);
    if (command == nullptr)
        return mon_print("Command `%s' unknown.\n", word.c_str());
    // Has to come before the help text is printed, since a null pointer for %s is undefined
    // behaviour.
    if (command->help == nullptr)
        return mon_print("No help available for `%s'\n", word.c_str());
    // Shows the full name even if the abbreviation was asked for: "help al" prints the syntax of
    // add_label.
    mon_print("\nSyntax: %s %s\n", command->name, command->syntax);
    if (*command->abbreviation != '\0')
        mon_print("Abbreviation: %s\n", command->abbreviation);
    // The text is an argument and not the format, so a percent sign in it would print as it is.
    // Its inner line breaks come from the table.
    mon_print("\n%s\n\n", command->help);
}

void run_help(parser_t& parser) {
    // Without a word to explain, the test fails and the whole table is listed. The text is copied
    // into a string because explain_command needs a terminated one for %s.
    if (const auto word = parser.last(parser.accept(token_kind_t::word)))
        explain_command(std::string(word->text));
    else
        list_commands();
}

} // namespace

// Matches whole words only: "del" and "delete" find the same row, but "dele" finds none. The
// result points into the constant table, so it stays valid for the whole run and must not be
// freed.
const mon_command_t* mon_find_command(std::string_view word) {
    const mon_command_t* found = std::ranges::find_if(commands, [&](const mon_command_t& command) {
        // An empty abbreviation means that there is none. Without the test for an empty word, such
        // a word would equal the blank abbreviation of "~", the first row, and so find that
        // command. The names need no such test, as none of them is empty.
        return util_equal_nocase(word, command.name) ||
               (!word.empty() && util_equal_nocase(word, command.abbreviation));
    });
    // A failed search yields the end of the array, which must not be read, so callers get null
    // instead.
    return found == std::end(commands) ? nullptr : found;
}
