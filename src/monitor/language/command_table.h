// The one table of the monitor's commands: their names, their grammar and their help.

#pragma once

#include "monitor/language/parser.h"

#include <string_view>

struct mon_command_t {
    const char* name;
    const char* abbreviation; ///< Empty if there is none.
    /// Reads the arguments and the end of the command, and then carries it out.
    void (*run)(parser_t& parser);
    const char* syntax = "";
    const char* help = nullptr;
    /// How the text behind the command word is scanned.
    scan_mode_t scan_mode = scan_mode_t::arguments;
};

/// Finds a command by its name or abbreviation, in either case. Returns null if there is none.
const mon_command_t* mon_find_command(std::string_view word);
