#include "services/cmdline.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

std::vector<cmdline_option_t> options;

// An exact match wins, unless two longer names have come before it.
const cmdline_option_t* look_up(const std::string& word) {
    const cmdline_option_t* abbreviated = nullptr;
    for (const cmdline_option_t& option : options) {
        if (option.name == word)
            return &option;
        if (!option.name.starts_with(word))
            continue;
        if (abbreviated) {
            std::fprintf(stderr, "Option `%s' is ambiguous.\n", word.c_str());
            return nullptr;
        }
        abbreviated = &option;
    }
    if (!abbreviated)
        std::fprintf(stderr, "Unknown option `%s'.\n", word.c_str());
    return abbreviated;
}

// Applies the option and takes its argument, if it has one, from the front of `rest`.
bool apply(const cmdline_option_t& option, std::span<const std::string>& rest) {
    const char* name = option.name.c_str();
    if (!option.needs_argument) {
        if (option.apply({}))
            return true;
        std::fprintf(stderr, "Option `%s' not valid.\n", name);
    } else if (rest.empty()) {
        std::fprintf(stderr, "Option `%s' requires a parameter.\n", name);
    } else if (option.apply(rest.front())) {
        rest = rest.subspan(1);
        return true;
    } else {
        std::fprintf(stderr, "Argument `%s' not valid for option `%s'.\n", rest.front().c_str(),
                     name);
    }
    return false;
}

} // namespace

cmdline_option_t cmdline_set(std::string name, std::string setting, resource_value_t value,
                             std::string description) {
    auto set = [setting = std::move(setting), value = std::move(value)] {
        return resources_set_value(setting, value);
    };
    return cmdline_call(std::move(name), set, std::move(description));
}

cmdline_option_t cmdline_set_from(std::string name, std::string argument_name, std::string setting,
                                  std::string description) {
    auto set = [setting = std::move(setting)](const std::string& argument) {
        return resources_set_value_string(setting, argument);
    };
    return cmdline_call_with(std::move(name), std::move(argument_name), set,
                             std::move(description));
}

cmdline_option_t cmdline_call(std::string name, std::function<bool()> function,
                              std::string description) {
    auto call = [function = std::move(function)](const std::string&) { return function(); };
    return {std::move(name), false, {}, std::move(description), call};
}

cmdline_option_t cmdline_call_with(std::string name, std::string argument_name,
                                   std::function<bool(const std::string&)> function,
                                   std::string description) {
    return {std::move(name), true, std::move(argument_name), std::move(description),
            std::move(function)};
}

void cmdline_init() {
    options.clear();
}

bool cmdline_register_options(std::initializer_list<cmdline_option_t> table) {
    for (const cmdline_option_t& option : table) {
        if (std::ranges::count(options, option.name, &cmdline_option_t::name) > 0)
            return false;
        options.push_back(option);
    }
    return true;
}

std::optional<std::vector<std::string>> cmdline_parse(std::span<const std::string> arguments) {
    while (!arguments.empty() && (arguments[0].starts_with('-') || arguments[0].starts_with('+'))) {
        const std::string& word = arguments[0];
        arguments = arguments.subspan(1);
        if (word.size() == 1) {
            std::fprintf(stderr, "Invalid option `%s'.\n", word.c_str());
            return std::nullopt;
        }
        if (word[1] == '-')
            break;
        const cmdline_option_t* option = look_up(word);
        if (!option || !apply(*option, arguments))
            return std::nullopt;
    }
    return std::vector(arguments.begin(), arguments.end());
}

void cmdline_show_help() {
    std::printf("\nAvailable command-line options:\n\n");
    for (const cmdline_option_t& option : options) {
        std::printf("%s", option.name.c_str());
        if (!option.argument_name.empty())
            std::printf(" %s", option.argument_name.c_str());
        std::printf("\n\t%s\n", option.description.c_str());
    }
    std::printf("\n");
}
