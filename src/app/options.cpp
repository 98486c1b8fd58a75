/*
 * Keeps the main program's options in one global record and ties it to the command line and the
 * settings. The image options write into the record directly, through a reference held by their
 * callback, while "-core" and "+core" go by way of the resource "DoCoreDump", which is bound to a
 * field of the same record.
 */
#include "app/options.h"

#include <cstdlib>

#include "services/cmdline.h"
#include "services/resources.h"
#include "services/run_mode.h"

main_options_t main_options;

namespace {

bool cmdline_help() {
    cmdline_show_help();
    // Leaves from inside the parser, so main_exit_handler, which main_startup has registered by
    // then, still runs.
    std::exit(EXIT_SUCCESS);
}

bool cmdline_default() {
    // The image names are not registered as resources here, so this does not clear them.
    resources_set_defaults();
    return true;
}

bool cmdline_console() {
    console_mode = true;
    return true;
}

cmdline_option_t file_option(const char* name, std::optional<std::string>& file,
                             const char* description) {
    // The callback outlives this call and holds `file` by reference, so `file` must live as long
    // as the option does; the fields of the global main_options do.
    const auto remember = [&file](const std::string& argument) {
        file = argument;
        return true;
    };
    return cmdline_call_with(name, "<name>", remember, description);
}

} // namespace

bool main_init_resources() {
    return resources_register({{"DoCoreDump", 0, main_options.do_core_dump}});
}

bool main_init_cmdline_options() {
    auto& disks = main_options.startup_disk_image_names;
    const char* help = "Show a list of the available options and exit normally";
    return cmdline_register_options({
        cmdline_call("-help", cmdline_help, help),
        cmdline_call("-?", cmdline_help, help),
        cmdline_call("-default", cmdline_default, "Restore default (factory) settings"),
        file_option("-autostart", main_options.autostart_image_name,
                    "Attach and autostart tape/disk image <name>"),
        file_option("-1", main_options.startup_tape_image_name, "Attach <name> as a tape image"),
        file_option("-8", disks[0], "Attach <name> as a disk image in drive #8"),
        file_option("-9", disks[1], "Attach <name> as a disk image in drive #9"),
        file_option("-10", disks[2], "Attach <name> as a disk image in drive #10"),
        file_option("-11", disks[3], "Attach <name> as a disk image in drive #11"),
        cmdline_call("-console", cmdline_console, "Console mode (for playing music)"),
        cmdline_set("-core", "DoCoreDump", 1, "Allow production of core dumps"),
        cmdline_set("+core", "DoCoreDump", 0, "Do not produce core dumps"),
    });
}
