/*
 * Brings the program up in one fixed sequence and then hands control to the CPU's main loop.
 * Resources are registered first, since options refer to them by name; then come the defaults, the
 * configuration file and the command line, so that the later source overrides the earlier. The
 * log, the user interface, the signals and the machine follow, as they depend on those settings. A
 * step that fails ends the sequence with false, which main_program turns into the exit status.
 */
#include "app/startup.h"

#include <cstdio>
#include <cstdlib>

#include "app/options.h"
#include "app/startup_media.h"
#include "c64/machine.h"
#include "frontend/canvas.h"
#include "frontend/joystick.h"
#include "frontend/ui.h"
#include "host/platform.h"
#include "host/signals.h"
#include "machine/kbd_buf.h"
#include "machine/keyboard.h"
#include "machine/maincpu.h"
#include "machine/psid.h"
#include "media/attach.h"
#include "media/fsdevice/fsdevice.h"
#include "media/image/disk_image.h"
#include "services/cmdline.h"
#include "services/log.h"
#include "services/resources.h"
#include "services/run_mode.h"
#include "services/sysfile.h"
#include "services/zfile.h"
#include "sound/sound.h"
#include "video/vicii/vic_ii.h"

namespace {

constexpr const char* machine_name = "C64";

struct registration_t {
    bool (*run)();
    const char* what;
};

// Runs the steps in list order and stops at the first that fails. The steps before it are not
// undone, and `what` completes the message.
bool register_all(std::initializer_list<registration_t> steps) {
    for (const registration_t& step : steps) {
        if (!step.run()) {
            std::fprintf(stderr, "Cannot initialize %s.\n", step.what);
            return false;
        }
    }
    return true;
}

// This order is that of the configuration file, and that in which factory values are applied.
bool init_resources() {
    resources_init(machine_name);
    return register_all({
        {log_init_resources, "log resource handling"},
        {main_init_resources, "main resources"},
        {sysfile_init_resources, "resources for the system file locator"},
        {file_system_init_resources, "file system-specific resources"},
        {fsdevice_init_resources, "file system device-specific resources"},
        {machine_init_resources, "machine-specific resources"},
        {joystick_init_resources, "joystick-specific resources"},
    });
}

// This order is that of the help text, and decides which abbreviations are ambiguous.
bool init_cmdline_options() {
    cmdline_init();
    return register_all({
        {log_init_cmdline_options, "log command-line option handling"},
        {main_init_cmdline_options, "main command-line options"},
        {sysfile_init_cmdline_options, "command-line options for system file locator"},
        {machine_init_cmdline_options, "machine-specific command-line options"},
        {fsdevice_init_cmdline_options, "file system-specific command-line options"},
        {joystick_init_cmdline_options, "joystick-specific command-line options"},
        {kbd_buf_init_cmdline_options, "keyboard buffer-specific command-line options"},
    });
}

void load_configuration() {
    resources_set_defaults();
    // A load that fails may already have changed some settings, so the defaults are applied a
    // second time.
    if (resources_load() != resources_load_result_t::ok) {
        std::fputs("Couldn't load user's configuration file: using default settings.\n\n", stderr);
        resources_set_defaults();
    }
}

bool parse_command_line(std::span<const std::string> arguments) {
    std::optional<std::vector<std::string>> leftovers = cmdline_parse(arguments);
    if (!leftovers) {
        std::fputs("Error parsing command-line options, bailing out.\n", stderr);
        return false;
    }
    // The first word that belongs to no option is taken as the autostart image, unless
    // "-autostart" has named one. So "a.d64" alone is accepted, but "a.d64 b.d64" leaves "b.d64"
    // over, which is listed as extra and ends the start-up.
    if (!leftovers->empty() && !main_options.autostart_image_name) {
        main_options.autostart_image_name = leftovers->front();
        leftovers->erase(leftovers->begin());
    }
    if (!leftovers->empty())
        std::fputs("Extra arguments on command-line:\n", stderr);
    for (const std::string& word : *leftovers)
        std::fprintf(stderr, "\t%s\n", word.c_str());
    return leftovers->empty();
}

// Has to follow the parsing of the command line, because the log has settings and options of its
// own. Errors before this point go to stderr.
bool start_log() {
    if (!log_init()) {
        std::fputs("Cannot startup logging system.\n", stderr);
        return false;
    }
    log_info(LOG_DEFAULT, "*** YARL Version %s ***", yarl_version);
    log_info(LOG_DEFAULT, " ");
    log_info(LOG_DEFAULT, "Welcome to %s, an emulator of the %s.", platform_program_name().c_str(),
             machine_name);
    for (const char* line : {" ", "Written by", "the engineers of the YARL project",
                             "and its contributors.", " ", "This program comes with no warranty.",
                             "See the About command in the Help menu for more.", " "})
        log_info(LOG_DEFAULT, "%s", line);
    return true;
}

// Needs a machine that is initialised: machine_init sets up the file system, the tape and the
// autostart used here.
void insert_media() {
    disk_image_init();
    attach_startup_media();
}

/// A tune sounds the same whatever the user's settings are.
void enter_psid_mode() {
    // The defaults wipe what the configuration file and the command line have set, so the values
    // for the tune must come after them. All of this precedes machine_init, which brings up the
    // sound.
    psid_mode = true;
    resources_set_defaults();
    resources_set_value("Sound", 1);
    resources_set_value("SidUseTamsu", 1);
    resources_set_value("SidModel", 0);
    resources_set_value("SidFilters", 1);
    resources_set_value("SoundSampleRate", 44100);
    resources_set_value("SoundSpeedAdjustment", 2);
}

bool start_machine() {
    const std::optional<std::string>& name = main_options.autostart_image_name;
    // The autostart name is tried as a tune first; if it is refused, insert_media later treats it
    // as an ordinary image. A psid_mode that was already set counts even when no tune is loaded
    // here.
    if ((name && psid_load_file(*name)) || psid_mode)
        enter_psid_mode();
    else
        joystick_init();
    if (!machine_init()) {
        log_error(LOG_DEFAULT, "Machine initialization failed.");
        return false;
    }
    keyboard_init();
    // With a tune, the autostart name is the tune itself and must not be autostarted as well.
    // Images given for the drives or the tape are left out too.
    if (!psid_mode)
        insert_media();
    return true;
}

} // namespace

bool main_startup(const std::filesystem::path& executable, std::span<const std::string> arguments) {
    platform_startup(executable);
    // Registered before the first step that can fail or exit, so the handler may run when the log,
    // the machine or the sound never came up. Whatever it calls has to cope with that.
    if (std::atexit(main_exit_handler) != 0) {
        std::perror("atexit");
        return false;
    }
    sysfile_init(machine_name);
    if (!init_resources() || !init_cmdline_options())
        return false;
    load_configuration();
    if (!parse_command_line(arguments) || !start_log())
        return false;
    if (!console_mode) {
        ui_init_finish();
        video_init();
    }
    // Cannot come earlier: do_core_dump is settled only by the command line, and the descriptor
    // belongs to the log that start_log opens.
    platform_setup_signals(main_options.do_core_dump != 0, log_descriptor());
    return start_machine();
}

int main_program(std::span<const std::string> arguments) {
    if (!main_startup(platform_executable_path(), arguments))
        return exit_status_fatal;
    maincpu_mainloop();
}

void main_exit_handler() {
    platform_ignore_interrupts();
    log_info(LOG_DEFAULT, "\nExiting...");
    // A file that is cut short must not be taken for whole afterwards.
    fsdevice_shutdown();
    machine_shutdown();
    vic_ii_free();
    sound_close();
    joystick_close();
    // Follows machine_shutdown, which detaches the disks, so that images are let go of before the
    // files that remain open are closed.
    zfile_close_all();
    std::putchar('\n');
}
