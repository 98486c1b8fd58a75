// Settings ("resources"): named integers and strings that live in their module's variables, are
// changed only through its setters, and are kept in the configuration file. Names ignore case.
//
//     return resources_register({
//         {"Sound", 0, state.enabled, set_enabled},
//         {"LogFileName", "", state.file_name}, // no setter: any value is simply stored
//     });
#pragma once

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <variant>

using resource_value_t = std::variant<int, std::string>;

/// One setting. Its setter checks a value, stores it in the variable and applies it; false refuses
/// the value. A setter may be given the value that the variable already holds, but never a
/// reference to the variable itself.
struct resource_t {
    resource_t(std::string setting_name, int factory, int& variable,
               std::function<bool(int)> setter = {});
    resource_t(std::string setting_name, std::string factory, std::string& variable,
               std::function<bool(const std::string&)> setter = {});
    /// An integer setting that is kept in another form, which only the setter changes.
    resource_t(std::string setting_name, int factory, std::function<int()> getter,
               std::function<bool(int)> setter);

    std::string name;
    resource_value_t factory_value;
    std::function<resource_value_t()> get;
    std::function<bool(const resource_value_t&)> set;
};

/// Empties the registry. The machine's name heads its section of the configuration file.
void resources_init(const std::string& machine_name);

/// Adds settings; false if a name is already taken.
bool resources_register(std::initializer_list<resource_t> table);

/// False if the setting is unknown, of the other type, or refuses the value.
bool resources_set_value(const std::string& name, const resource_value_t& value);

/// Sets a setting of either type from text.
bool resources_set_value_string(const std::string& name, const std::string& text);

/// Sets an integer setting to 1 if it holds 0, and to 0 otherwise.
bool resources_toggle(const std::string& name);

/// Gives every setting its factory value, in the order of registration.
void resources_set_defaults();

std::optional<resource_value_t> resources_get_value(const std::string& name);
std::optional<resource_value_t> resources_get_default_value(const std::string& name);

/// The value of an integer setting; 0 if there is no such setting.
int resources_get_int(const std::string& name);

/// The value of a string setting; empty if there is no such setting.
std::string resources_get_string(const std::string& name);

bool resources_is_registered(const std::string& name);

/// Every setting, in the order of registration.
std::span<const resource_t> resources_list();

const std::string& resources_machine_name();

enum class resources_load_result_t { ok, cannot_open, invalid_lines, no_section };

/// Applies the machine's section of a configuration file (by default "yarl.ini"). The valid lines
/// are applied even if others are not.
resources_load_result_t resources_load(const std::string& file_name = {});

enum class resources_save_result_t { ok, cannot_read_old_file, cannot_write };

/// Rewrites the machine's section and keeps the others. The old file becomes the backup; after a
/// failure it is still in its place.
resources_save_result_t resources_save(const std::string& file_name = {});

/// Applies "Name=value" lines up to the next section or the end of the file, and reports the bad
/// ones by their number, counted from `line_number`. False if one was invalid; an unknown name is
/// only warned about.
bool resources_read_items_from_file(FILE* stream, const std::string& file_name, int line_number);

/// A setting as its "Name=value" line, without the line end.
std::optional<std::string> resources_format_item(const std::string& name);
