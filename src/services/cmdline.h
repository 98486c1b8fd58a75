// Command-line options. Modules register them; any unambiguous abbreviation selects one.
//
//     return cmdline_register_options({
//         cmdline_set("-sound", "Sound", 1, "Enable sound playback"),
//         cmdline_set_from("-soundrate", "<value>", "SoundSampleRate", "Set sound sample rate"),
//         cmdline_call("-console", enter_console_mode, "Console mode"),
//         cmdline_call_with("-autostart", "<name>", set_autostart_name, "Autostart <name>"),
//     });
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "services/resources.h"

struct cmdline_option_t {
    std::string name; ///< With its sign.
    bool needs_argument;
    std::string argument_name;
    std::string description;
    std::function<bool(const std::string& argument)> apply; ///< False refuses the option.
};

/// An option that gives a setting a fixed value.
cmdline_option_t cmdline_set(std::string name, std::string setting, resource_value_t value,
                             std::string description);

/// An option whose argument becomes a setting's value.
cmdline_option_t cmdline_set_from(std::string name, std::string argument_name, std::string setting,
                                  std::string description);

/// An option that calls a function.
cmdline_option_t cmdline_call(std::string name, std::function<bool()> function,
                              std::string description);

/// An option that calls a function with its argument.
cmdline_option_t cmdline_call_with(std::string name, std::string argument_name,
                                   std::function<bool(const std::string&)> function,
                                   std::string description);

/// Empties the list of options.
void cmdline_init();

/// Adds options; false if a name is already taken.
bool cmdline_register_options(std::initializer_list<cmdline_option_t> table);

/// Applies the options at the front of `arguments` (which do not include the program's name) and
/// returns the words left over. The first bad option is reported on the error stream and ends it.
std::optional<std::vector<std::string>> cmdline_parse(std::span<const std::string> arguments);

/// Lists the options on standard output.
void cmdline_show_help();
