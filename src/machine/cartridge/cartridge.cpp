/*
 * Keeps two records, the cartridge that is plugged in and the one that the settings name, and
 * turns requests from settings and the command line into reads of an image file. Whichever way a
 * request comes, plug_in has the file read and passes the result to the expansion port. The
 * records may differ: cartridge_attach_image and cartridge_detach_image change only the attached
 * one, until cartridge_set_default copies it over the settings.
 */
#include "machine/cartridge/cartridge.h"

#include "machine/cartridge/hardware.h"
#include "machine/cartridge/image_file.h"
#include "services/cmdline.h"
#include "services/log.h"
#include "services/resources.h"

namespace {

struct cartridge_source_t {
    int type = CARTRIDGE_NONE;
    std::string file;

    // CARTRIDGE_CRT is 0 and the raw kinds are mostly negative, so only a comparison with
    // CARTRIDGE_NONE shows that a type is missing.
    bool complete() const { return type != CARTRIDGE_NONE && !file.empty(); }
};

struct {
    cartridge_source_t attached;
    cartridge_source_t settings;
} state;

/// Replaces the attached cartridge if the file is good, and otherwise changes nothing.
bool plug_in(cartridge_source_t source) {
    const std::optional<cartridge_t> cartridge =
        cartridge_read_file(static_cast<cartridge_type_t>(source.type), source.file);
    if (!cartridge)
        return false;
    // The port copies the ROMs into banks of its own, so the image read here may go when this
    // function returns.
    cartridge_configure_image(cartridge->hardware, cartridge->image);
    state.attached = std::move(source);
    return true;
}

/// The two settings arrive one after the other, so the first may not fit the old value of the
/// second; and a refused value would discard the whole configuration file. An image that cannot be
/// read is therefore only logged.
void apply_settings(const cartridge_source_t& source) {
    if (source.complete() && !plug_in(source))
        log_warning(LOG_DEFAULT, "Cannot attach cartridge image `%s'.", source.file.c_str());
}

// Refuses kinds that have no raw dumps. Type 3 is one: final_iii_hardware leaves raw_size at 0, so
// such a cartridge is attached as CARTRIDGE_CRT.
bool set_cartridge_type(int type) {
    if (type != CARTRIDGE_NONE && !cartridge_is_file_type(static_cast<cartridge_type_t>(type)))
        return false;
    state.settings.type = type;
    if (type == CARTRIDGE_NONE)
        cartridge_detach_image();
    // While no file is set, the new type is tried with the attached cartridge's file. For
    // CARTRIDGE_NONE the source is incomplete, so nothing is plugged in again.
    apply_settings({type, state.settings.file.empty() ? state.attached.file : state.settings.file});
    return true;
}

bool set_cartridge_file(const std::string& file) {
    if (file == state.settings.file)
        return true;
    state.settings.file = file;
    const int type = state.settings.type;
    // If the file is set first and the port is empty, both types are CARTRIDGE_NONE and nothing is
    // read yet. The later call of set_cartridge_type finds the name in the settings and plugs the
    // cartridge in.
    apply_settings({type == CARTRIDGE_NONE ? state.attached.type : type, file});
    return true;
}

cmdline_option_t attach_option(std::string name, cartridge_type_t type, std::string description) {
    // The lambda outlives this call, so it must hold its own copy of the type.
    return cmdline_call_with(
        std::move(name), "<name>",
        [type](const std::string& file) { return cartridge_attach_image(type, file); },
        std::move(description));
}

} // namespace

bool cartridge_init_resources() {
    return resources_register({
        {"CartridgeType", CARTRIDGE_NONE, state.settings.type, set_cartridge_type},
        {"CartridgeFile", "", state.settings.file, set_cartridge_file},
    });
}

bool cartridge_init_cmdline_options() {
    return cmdline_register_options({
        attach_option("-cartcrt", CARTRIDGE_CRT, "Attach CRT cartridge image"),
        attach_option("-cart8", CARTRIDGE_GENERIC_8KB, "Attach generic 8KB cartridge image"),
        attach_option("-cart16", CARTRIDGE_GENERIC_16KB, "Attach generic 16KB cartridge image"),
        attach_option("-cartar", CARTRIDGE_ACTION_REPLAY,
                      "Attach raw 32KB Action Replay cartridge image"),
        attach_option("-cartap", CARTRIDGE_ATOMIC_POWER,
                      "Attach raw 32KB Atomic Power cartridge image"),
        attach_option("-cartss4", CARTRIDGE_SUPER_SNAPSHOT,
                      "Attach raw 64KB Super Snapshot cartridge image"),
        attach_option("-cartieee488", CARTRIDGE_IEEE488, "Attach CBM IEEE488 cartridge image"),
    });
}

bool cartridge_attach_image(cartridge_type_t type, const std::string& name) {
    cartridge_source_t source{type, name};
    if (!source.complete())
        return true;
    // An incomplete source has already returned, so an empty name does not pull out a cartridge.
    if (type != state.attached.type)
        cartridge_detach_image();
    return plug_in(std::move(source));
}

void cartridge_detach_image() {
    if (cartridge_attached())
        cartridge_detach_hardware();
    state.attached = {};
}

bool cartridge_set_default() {
    // This writes the record directly, without the setters, so the image is read once and not once
    // for each setting.
    state.settings = state.attached;
    return !state.settings.complete() || plug_in(state.settings);
}

cartridge_type_t cartridge_get_type() {
    return static_cast<cartridge_type_t>(state.attached.type);
}
