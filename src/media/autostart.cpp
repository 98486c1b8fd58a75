/*
 * Moves a chosen file from attachment to a running program through a phase that is advanced once
 * per frame. Each starter attaches or checks its file, then asks for a reset and arms a phase.
 * Once the reset has been taken and the delay is over, tape and disk wait for the prompt and feed
 * keys, while a snapshot is read without looking at the screen. A load through the virtual drive
 * is carried on by serial bus callbacks instead of frames. Phase changes go through `enter`, which
 * undoes what such a load has set up.
 */
#include "media/autostart.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "machine/kbd_buf.h"
#include "machine/kernal_variables.h"
#include "machine/maincpu.h"
#include "machine/memory.h"
#include "machine/upcalls.h"
#include "media/attach.h"
#include "media/bus/serial.h"
#include "media/fsdevice/fsdevice.h"
#include "media/fsdevice/p00.h"
#include "media/tape/datasette.h"
#include "media/tape/tape.h"
#include "media/upcalls.h"
#include "services/bytes.h"
#include "services/charset.h"
#include "services/file.h"
#include "services/log.h"
#include "services/resources.h"
#include "services/snapshot.h"
#include "services/upcalls.h"

namespace {

constexpr int tape_unit = 1;
constexpr int disk_unit = 8;
constexpr const char* true_drive_setting = "DriveTrueEmulation";

enum class phase_t {
    off,
    tape_armed,
    tape_loading,
    disk_armed,
    disk_loading,
    snapshot_armed,
    done
};
using enum phase_t;

struct {
    log_t log = LOG_ERR;
    // While this is 0, as it is before `autostart_init`, every starter refuses.
    clk_t start_delay = 0;
    phase_t phase = off;
    std::optional<std::string> name; ///< Of the program, or of the snapshot file.
    int saved_true_drive = 0;
    bool reset_requested = false;
} state;

bool is_available() {
    return state.start_delay != 0;
}

// A missing name passes: the tape then gets a bare LOAD, and the disk gets `*`.
bool can_be_typed(const program_name_t& program) {
    return !program || program->find_first_of("\"\r\x8D") == std::string::npos;
}

// However a disk load ends, its hooks go and the true drive is as the user had it.
void enter(phase_t phase) {
    // The new phase is stored before the old one is judged, so any phase may be left this way and
    // only `disk_loading` has something to undo.
    if (std::exchange(state.phase, phase) != disk_loading)
        return;
    serial_set_attention_callback(nullptr);
    serial_set_eof_callback(nullptr);
    resources_set_value(true_drive_setting, state.saved_true_drive);
}

void restart_machine(phase_t phase, const std::optional<std::string>& name) {
    enter(phase);
    log_info(state.log, "Resetting the machine...");
    mem_powerup();
    // The reset is only requested here. The flag holds `autostart_advance` back until
    // `autostart_reset` clears it, and marks that reset as our own.
    state.reset_requested = true;
    interrupt_trigger_reset(maincpu_int_status);
    state.name = name;
}

enum class screen_t { match, other_text, not_yet };

// Compares the line above the cursor, once the kernal waits for input at the start of a line.
screen_t autostart_check_screen(std::string_view text) {
    // Keys still to be typed, a cursor away from column 0 or a cursor that is off all mean that
    // the kernal is busy, whatever the screen shows.
    if (!kbd_buf_is_empty() || mem_read(kernal_cursor_column) != 0 ||
        mem_read(kernal_cursor_off) != 0)
        return screen_t::not_yet;
    // The line above starts one line length before the cursor's line. With a last column of 39 and
    // a line pointer of 0x04F0, the address is 0x04F0 - 40 = 0x04C8.
    const int line_length = mem_read(kernal_last_column) + 1;
    uint16_t address = u16(mem_read_word(kernal_line_pointer) - line_length);
    for (const char c : text) {
        const uint8_t screen_code = mem_read(address++);
        // The remainder turns a character into its screen code: `R` is 82 and gives 18, while `.`
        // is 46 and stays 46. A space where a character is due counts as text still to come,
        // anything else as a different message.
        if (screen_code != c % 64)
            return screen_code == ' ' ? screen_t::not_yet : screen_t::other_text;
    }
    return screen_t::match;
}

// Does nothing while the screen is undecided, so the next frame looks again. Any other text, such
// as an error message, ends autostart.
void when_ready(void (*step)()) {
    const screen_t screen = autostart_check_screen("READY.");
    if (screen == screen_t::match)
        step();
    else if (screen == screen_t::other_text)
        autostart_disable();
}

void load_from_tape() {
    log_info(state.log, "Loading file.");
    // The old prompt still stands above the cursor now. The keys waiting in the buffer keep the
    // next frame from taking it for the end of the load.
    kbd_buf_feed(state.name ? "LOAD\"" + *state.name + "\"\r" : "LOAD\r");
    enter(tape_loading);
    datasette_control(DATASETTE_CONTROL_START);
}

void run_from_tape() {
    log_info(state.log, "Starting program.");
    kbd_buf_feed("RUN\r");
    enter(done);
}

void autostart_disk_eof_callback() {
    if (state.saved_true_drive)
        log_info(state.log, "Turning true drive emulation on.");
    // Leaving `disk_loading` removes this hook as well and restores the true drive setting.
    enter(done);
    log_info(state.log, "Starting program.");
}

// RUN waits in the keyboard buffer until the LOAD, which has now begun, is over.
void autostart_disk_attention_callback() {
    kbd_buf_feed("RUN\r");
    // The hook serves once, or a later attention in the same load would type RUN again.
    serial_set_attention_callback(nullptr);
    serial_set_eof_callback(autostart_disk_eof_callback);
}

// The virtual drive loads at once, so it serves the LOAD unless a true drive runs for unit 8 or the
// kernal traps are off. A running true drive keeps its disk: a program that goes on to talk to its
// DOS needs the DOS to have read the disk's ID, BAM and directory.
void load_from_disk() {
    log_info(state.log, "Loading program.");
    // Read before the switch below, since `enter` restores this value. With the setting at 1,
    // virtual devices on and no true drive running for unit 8, the setting goes to 0 for the load
    // and back to 1 at the end of the file.
    state.saved_true_drive = resources_get_int(true_drive_setting);
    const bool true_drive = resources_get_int("VirtualDevices") == 0 || drive_is_enabled(disk_unit);
    if (true_drive != (state.saved_true_drive != 0)) {
        log_info(state.log, "Switching true drive emulation %s.", true_drive ? "on" : "off");
        resources_set_value(true_drive_setting, true_drive ? 1 : 0);
    }

    kbd_buf_feed("LOAD\"" + state.name.value_or("*") + "\",8,1\r");
    if (true_drive) {
        // No hook is needed here: RUN simply queues behind LOAD, so the phase skips
        // `disk_loading`.
        kbd_buf_feed("RUN\r");
        enter(done);
    } else {
        // The phase changes before the hook is set, so from here on every way out through `enter`
        // takes the hook off.
        enter(disk_loading);
        serial_set_attention_callback(autostart_disk_attention_callback);
    }
}

void restore_snapshot() {
    log_info(state.log, "Restoring snapshot.");
    // A snapshot may be read only between two instructions, hence the trap. The lambda owns a copy
    // of the file name, because `state.name` may change before the trap runs.
    interrupt_trigger_trap(maincpu_int_status, [file = *state.name](uint16_t) {
        if (!machine_read_snapshot(file))
            ui_error("Cannot load snapshot file.");
    });
    enter(done);
}

// The name under which the host directory offers a file, if that is a program.
program_name_t name_of_program(const std::filesystem::path& path) {
    std::error_code error;
    // A path that exists but is no regular file is never opened, so this gives the message below a
    // reason to print.
    errno = EINVAL;
    const bool special = exists(path, error) && !is_regular_file(path, error);
    const file_ptr stream = special ? nullptr : util_file_open(path, "r");
    if (!stream) {
        log_error(state.log, "Cannot open `%s': %s", path.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    const std::string host_name = path.filename();
    // A P00 name of another type than PRG is refused. One whose header cannot be read falls
    // through and is offered under its host name.
    if (const std::optional<file_type_t> type = p00_check_name(host_name)) {
        if (type != file_type_t::prg)
            return std::nullopt;
        if (const std::optional<p00_header_t> header = p00_read_header(stream.get()))
            return header->name;
    }
    return charset_convert_string(host_name, charset_conversion_t::to_petscii);
}

// A starter that fails asks for no reset, so the next can try. The program comes last because
// nearly any regular file that opens would pass as one.
const char* start_as_any_kind(const std::string& file, const program_name_t& program) {
    // Checked here too, as the snapshot and program attempts never see `program` and would go
    // ahead despite a refused name.
    if (!can_be_typed(program))
        return nullptr;
    if (autostart_disk(file, program))
        return "disk image";
    if (autostart_tape(file, program))
        return "tape image";
    if (autostart_snapshot(file))
        return "snapshot image";
    return autostart_prg(file) ? "program/p00 file" : nullptr;
}

} // namespace

void autostart_init(clk_t start_delay) {
    state.log = log_open("AUTOSTART");
    state.start_delay = start_delay;
}

bool autostart_autodetect(const std::string& file, const program_name_t& program) {
    if (!is_available()) {
        log_error(state.log, "Autostart is not available on this setup.");
        return false;
    }
    log_info(state.log, "Autodetecting image type of `%s'.", file.c_str());
    const char* kind = start_as_any_kind(file, program);
    if (kind)
        log_info(state.log, "`%s' recognized as %s.", file.c_str(), kind);
    else
        log_error(state.log, "`%s' is not a valid file.", file.c_str());
    return kind != nullptr;
}

bool autostart_disk(const std::string& file, const program_name_t& program) {
    if (!is_available() || !can_be_typed(program))
        return false;
    // An earlier disk load must end before its disk is replaced.
    enter(off);
    if (!file_system_attach_disk(disk_unit, file)) {
        // A failed attach leaves the old disk in place, and unit 8 shows a host directory only
        // while it has none.
        file_system_detach_disk(disk_unit);
        return false;
    }
    log_info(state.log, "Attached file `%s' as a disk image to device #8.", file.c_str());
    restart_machine(disk_armed, program);
    return true;
}

bool autostart_tape(const std::string& file, const program_name_t& program) {
    if (!is_available() || !can_be_typed(program))
        return false;
    enter(off);
    if (!tape_attach_image(file))
        return false;
    log_info(state.log, "Attached file `%s' as a tape image.", file.c_str());
    restart_machine(tape_armed, program);
    return true;
}

bool autostart_snapshot(const std::string& file) {
    if (!is_available())
        return false;
    enter(off);
    // Opened only to learn whether it is a C64 snapshot. The machine's state is read later, in
    // `restore_snapshot`.
    if (!snapshot_open(file, "C64"))
        return false;
    log_info(state.log, "Loading snapshot file `%s'.", file.c_str());
    restart_machine(snapshot_armed, file);
    return true;
}

bool autostart_prg(const std::string& file) {
    // The host directory follows no link that leads out of it.
    const std::filesystem::path path = util_follow_links(file);
    const program_name_t program = name_of_program(path);
    // Every refusal comes before the first setting is touched.
    if (!is_available() || !program || !can_be_typed(program))
        return false;
    enter(off);
    resources_set_value("FileSystemDevice8", 1);
    fsdevice_set_directory(path.parent_path(), disk_unit);
    // With this off and the virtual devices on, the load can take the fast route. `load_from_disk`
    // reads the setting only later, so 0 is also what it saves and restores.
    resources_set_value(true_drive_setting, 0);
    resources_set_value("VirtualDevices", 1);
    resources_set_value("FSDevice8ConvertP00", 1);
    restart_machine(disk_armed, program);
    log_info(state.log, "Preparing to load PRG file `%s'.", file.c_str());
    return true;
}

bool autostart_device(int unit) {
    if (!is_available() || (unit != disk_unit && unit != tape_unit))
        return false;
    restart_machine(unit == disk_unit ? disk_armed : tape_armed, std::nullopt);
    return true;
}

void autostart_disable() {
    enter(off);
    log_error(state.log, "Turned off.");
}

void autostart_advance() {
    // Until the requested reset is taken, clock and screen are those of the old machine.
    if (state.reset_requested || maincpu_clk < state.start_delay)
        return;
    switch (state.phase) {
    case tape_armed: return when_ready(load_from_tape);
    case tape_loading: return when_ready(run_from_tape);
    case disk_armed: return when_ready(load_from_disk);
    // Needs no prompt, since the snapshot replaces the state of the whole machine.
    case snapshot_armed: return restore_snapshot();
    // `disk_loading` waits for its serial callbacks, and `off` and `done` have no step left.
    default: return;
    }
}

void autostart_reset() {
    // The first reset after a request clears the flag and leaves the phase armed. Another one
    // finds the flag false and turns autostart off.
    if (!std::exchange(state.reset_requested, false) && state.phase != off) {
        enter(off);
        log_info(state.log, "Turned off.");
    }
}
