/*
 * Joins the menu's commands to the machine, media and settings code, with file dialogs and
 * confirmations before the work and messages after it. A command that asks for a file does nothing
 * more when the dialog returns no path. The snapshot commands and the monitor go through
 * before_next_instruction, so they return before their work is done, and their dialogs and errors
 * appear only when the trap runs.
 */
#include "frontend/commands.h"

#include "c64/machine.h"
#include "core/upcalls.h"
#include "frontend/dialogs.h"
#include "frontend/quick_snapshots.h"
#include "host/platform.h"
#include "host/window.h"
#include "machine/keyboard.h"
#include "machine/maincpu.h"
#include "media/attach.h"
#include "media/autostart.h"
#include "media/tape/tape.h"
#include "services/resources.h"
#include "services/upcalls.h"

namespace {

// The action is copied into the trap's closure because it runs after the command has returned. It
// must therefore capture by value, never a reference to the command's locals. The number that the
// trap passes is dropped.
template <typename Action>
void before_next_instruction(Action action) {
    interrupt_trigger_trap(maincpu_int_status, [action](uint16_t) { action(); });
}

void autostart(const std::string& path, const std::optional<std::string>& program) {
    if (!autostart_autodetect(path, program))
        ui_error("Cannot autostart specified file.");
}

void read_snapshot(const std::string& path) {
    if (!machine_read_snapshot(path))
        ui_error("Cannot read snapshot image");
}

// The matrix is cleared before the question opens, so that no key stays down in it while the
// dialog waits. That happens even if the user then declines; any answer but yes only cancels the
// reset.
bool confirm_reset(const char* caption) {
    keyboard_clear_matrix();
    const char* question = "Do you really want to reset the emulated machine?";
    return window_ask(caption, question, answer_t::yes) == answer_t::yes;
}

} // namespace

void command_autostart() {
    const file_filter_t filter{disk_files, autostart_tape_files};
    if (const auto path =
            ui_select_file("Autostart disk/tape image", filter, ui_preview_disk_or_tape))
        autostart(*path, std::nullopt);
}

void command_attach_tape() {
    const auto path = ui_select_file("Attach tape image", {tape_files}, ui_preview_tape);
    if (path && !tape_attach_image(*path))
        ui_error("Cannot attach specified file.");
}

void command_attach_cartridge(cartridge_type_t type, const char* title, const char* file_kind) {
    const auto path = ui_select_file(title, {file_kind});
    if (path && !cartridge_attach_image(type, *path))
        ui_error("Invalid cartridge image");
}

// The path comes back even when attaching failed and the error was shown. An empty result means
// only that no file was chosen.
std::optional<std::string> command_attach_disk(int unit) {
    auto path = ui_select_file("Attach disk image", {disk_files}, ui_preview_disk);
    if (path && !file_system_attach_disk(unit, *path))
        ui_error("Cannot attach specified file");
    return path;
}

std::optional<std::string> command_autostart_disk() {
    auto path = ui_select_file("Autostart disk image", {disk_files}, ui_preview_disk);
    // "*" is the Commodore DOS pattern that matches any name, so no particular program is asked
    // for. command_autostart passes no name at all.
    if (path)
        autostart(*path, "*");
    return path;
}

void command_detach_all_disks() {
    for (int unit = first_disk_unit; unit <= last_disk_unit; ++unit)
        file_system_detach_disk(unit);
}

void command_freeze() {
    keyboard_clear_matrix();
    cartridge_trigger_freeze();
}

void command_monitor() {
    before_next_instruction([] { mon_enter(MEMSPACE_COMPUTER); });
}

void command_hard_reset() {
    if (confirm_reset("Hard reset"))
        machine_powerup();
}

void command_soft_reset() {
    if (confirm_reset("Soft reset"))
        interrupt_trigger_reset(maincpu_int_status);
}

// The dialog itself opens inside the trap, so the CPU stays between two instructions while the
// user chooses and the snapshot is read.
void command_load_snapshot() {
    before_next_instruction([] {
        if (const auto path = ui_select_file("Load snapshot image", {snapshot_files}))
            read_snapshot(*path);
    });
}

void command_save_snapshot() {
    before_next_instruction(ui_snapshot_save_dialog);
}

// The newest file is picked now and not when the trap runs. Its path is copied into the closure,
// since `newest` is gone by then. Without a quick snapshot nothing is queued and no message
// appears.
void command_load_quick_snapshot() {
    if (const auto newest = quick_snapshot_newest())
        before_next_instruction([path = *newest] { read_snapshot(path); });
}

void command_save_quick_snapshot() {
    before_next_instruction([] {
        if (!quick_snapshot_save())
            ui_error("Can't write snapshot file.");
    });
}

void command_save_settings() {
    if (resources_save() == resources_save_result_t::ok)
        ui_message("Settings saved successfully.");
    else
        ui_error("Cannot save settings.");
}

void command_load_settings() {
    if (resources_load() == resources_load_result_t::ok)
        ui_message("Settings loaded successfully.");
    else
        ui_error("Cannot load settings.");
}

void command_default_settings() {
    resources_set_defaults();
    ui_message("Default settings restored.");
}

void command_help() {
    ui_open_document(platform_boot_path() + "/DOC/yarl_toc.html");
}
