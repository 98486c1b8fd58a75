/*
 * Keeps the registered settings in one list and routes reads and writes to them by name. Each
 * setting carries its own get and set functions, which the constructors build around a module's
 * variable or getter, so the current value stays in the module and is not copied here. Access by
 * name goes through find, and a failed read or write logs a warning. resources_init empties the
 * list, so it has to run before the modules register.
 */
#include "services/resources.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "services/log.h"
#include "services/util.h"

namespace {

// Registering may move the elements of settings, so a pointer from find holds only until the next
// resources_register or resources_init.
struct {
    std::string machine_name;
    std::vector<resource_t> settings;
} registry;

// Wraps a module's setter, or a plain store if there is none, behind the untyped interface of
// resource_t. With a setter, nothing is stored here: the setter has to write the variable itself.
template <typename Value>
auto make_setter(Value& variable, auto setter) {
    // Taking the value by copy lets a setter replace the variable while it reads its argument.
    return [&variable, setter](resource_value_t value) {
        // A value of the other type is refused before the setter sees it; nothing is converted.
        const Value* typed = std::get_if<Value>(&value);
        if (!typed)
            return false;
        if (setter)
            return setter(*typed);
        variable = *typed;
        return true;
    };
}

// Linear search that ignores case, so "sound" finds "Sound". The result is null if there is no
// match.
const resource_t* find(const std::string& name) {
    const auto found = std::ranges::find_if(registry.settings, [&](const resource_t& setting) {
        return util_equal_nocase(setting.name, name);
    });
    return found == registry.settings.end() ? nullptr : &*found;
}

const resource_t* find_or_warn(const std::string& name, const char* attempt) {
    const resource_t* setting = find(name);
    if (!setting)
        log_warning(LOG_DEFAULT, "Trying to %s unknown resource `%s'.", attempt, name.c_str());
    return setting;
}

template <typename Value>
Value get_as(const std::string& name) {
    const std::optional<resource_value_t> value = resources_get_value(name);
    // A setting of the other type also gives the empty Value: 0 for an int, "" for a string.
    return value && std::holds_alternative<Value>(*value) ? std::get<Value>(*value) : Value{};
}

} // namespace

// Only a reference to the variable is kept, so the variable must live as long as the setting is
// registered.
resource_t::resource_t(std::string setting_name, int factory, int& variable,
                       std::function<bool(int)> setter)
    : name(std::move(setting_name)), factory_value(factory), get([&variable] { return variable; }),
      set(make_setter(variable, std::move(setter))) {}

resource_t::resource_t(std::string setting_name, std::string factory, std::string& variable,
                       std::function<bool(const std::string&)> setter)
    : name(std::move(setting_name)), factory_value(std::move(factory)),
      get([&variable] { return variable; }), set(make_setter(variable, std::move(setter))) {}

resource_t::resource_t(std::string setting_name, int factory, std::function<int()> getter,
                       std::function<bool(int)> setter)
    : name(std::move(setting_name)), factory_value(factory),
      get([getter = std::move(getter)] { return getter(); }),
      set([setter = std::move(setter)](resource_value_t value) {
          const int* typed = std::get_if<int>(&value);
          // Unlike in make_setter, there is no fallback for an empty setter, so this form needs a
          // real one.
          return typed != nullptr && setter(*typed);
      }) {}

void resources_init(const std::string& machine_name) {
    registry.machine_name = machine_name;
    registry.settings.clear();
}

bool resources_register(std::initializer_list<resource_t> table) {
    for (const resource_t& setting : table) {
        // Settings are added one by one, so a name that occurs twice within the table is caught
        // too. Those ahead of the duplicate stay registered.
        if (find(setting.name))
            return false;
        registry.settings.push_back(setting);
    }
    return true;
}

const std::string& resources_machine_name() {
    return registry.machine_name;
}

std::span<const resource_t> resources_list() {
    return registry.settings;
}

bool resources_is_registered(const std::string& name) {
    return find(name) != nullptr;
}

bool resources_set_value(const std::string& name, const resource_value_t& value) {
    const resource_t* setting = find_or_warn(name, "assign value to");
    return setting && setting->set(value);
}

bool resources_set_value_string(const std::string& name, const std::string& text) {
    const resource_t* setting = find_or_warn(name, "assign value to");
    if (!setting)
        return false;
    // The factory value decides the type, as it never changes after registration. Text for an
    // integer setting is converted first, because set would refuse a string.
    if (std::holds_alternative<int>(setting->factory_value))
        return setting->set(util_string_to_int(text));
    return setting->set(text);
}

bool resources_toggle(const std::string& name) {
    const resource_t* setting = find_or_warn(name, "toggle boolean value of");
    // A string setting never equals the integer 0, so it is offered 0, which its setter refuses
    // for its type; the result is then false.
    return setting && setting->set(setting->get() == resource_value_t(0) ? 1 : 0);
}

void resources_set_defaults() {
    for (const resource_t& setting : registry.settings)
        setting.set(setting.factory_value);
}

std::optional<resource_value_t> resources_get_value(const std::string& name) {
    const resource_t* setting = find_or_warn(name, "read value from");
    return setting ? std::optional(setting->get()) : std::nullopt;
}

std::optional<resource_value_t> resources_get_default_value(const std::string& name) {
    const resource_t* setting = find_or_warn(name, "read value from");
    return setting ? std::optional(setting->factory_value) : std::nullopt;
}

int resources_get_int(const std::string& name) {
    return get_as<int>(name);
}

std::string resources_get_string(const std::string& name) {
    return get_as<std::string>(name);
}

std::optional<std::string> resources_format_item(const std::string& name) {
    // Uses find directly, so that the warning can speak of saving.
    const resource_t* setting = find(name);
    if (!setting) {
        log_warning(LOG_DEFAULT, "Trying to save unknown resource '%s'", name.c_str());
        return std::nullopt;
    }
    const resource_value_t value = setting->get();
    if (const int* number = std::get_if<int>(&value))
        return setting->name + "=" + std::to_string(*number);
    // Strings are quoted but not escaped, as in LogFileName="a.log"; integers stay bare, as in
    // Sound=1. The name is written as registered, whatever case the caller used.
    return setting->name + "=\"" + std::get<std::string>(value) + "\"";
}
