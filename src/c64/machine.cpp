/*
 * Assembles the machine from its modules and passes on the events that concern several of them:
 * registration, start-up, reset, the end of a frame and exit. Registration stops at the first
 * module that fails. When psid_mode is set, the reset, the frame hook and the shutdown leave out
 * the drives and the autostart, since a tune runs without them.
 */
#include "c64/machine.h"

#include "c64/cia1.h"
#include "c64/cia2.h"
#include "c64/emu_id.h"
#include "c64/monitor_banks.h"
#include "c64/page_tables.h"
#include "c64/upcalls.h"
#include "drive/drive.h"
#include "machine/cartridge/cartridge.h"
#include "machine/kbd_buf.h"
#include "machine/kernal_patch.h"
#include "machine/kernal_variables.h"
#include "machine/keyboard.h"
#include "machine/maincpu.h"
#include "machine/memory.h"
#include "machine/psid.h"
#include "machine/reu.h"
#include "machine/rom_files.h"
#include "machine/timing.h"
#include "machine/traps.h"
#include "media/attach.h"
#include "media/autostart.h"
#include "media/bus/serial.h"
#include "media/bus/serial_traps.h"
#include "media/bus/tpi.h"
#include "media/tape/datasette.h"
#include "media/tape/tape.h"
#include "media/upcalls.h"
#include "monitor/monitor.h"
#include "services/run_mode.h"
#include "sound/sid/sid.h"
#include "sound/sound.h"
#include "video/vicii/vic_ii.h"

log_t c64_log = LOG_ERR;

namespace {

/// Time enough for the kernal's memory test and BASIC's greeting.
constexpr clk_t boot_cycles = 3 * C64_PAL_CYCLES_PER_SEC;

bool mem_init_resources() {
    return rom_init_resources() && reu_init_resources() && emu_id_init_resources() &&
           kernal_patch_init_resources();
}

bool mem_init_cmdline_options() {
    return rom_init_cmdline_options() && reu_init_cmdline_options() &&
           emu_id_init_cmdline_options() && kernal_patch_init_cmdline_options();
}

} // namespace

bool machine_init_resources() {
    // The order of this chain, with that of mem_init_resources inside it, shows in the
    // configuration file, so moving a module changes the file's layout.
    return traps_init_resources() && vsync_init_resources() && mem_init_resources() &&
           vic_ii_init_resources() && sound_init_resources() && sid_init_resources() &&
           kbd_init_resources() && drive_init_resources() && cartridge_init_resources();
}

bool machine_init_cmdline_options() {
    return traps_init_cmdline_options() && vsync_init_cmdline_options() &&
           mem_init_cmdline_options() && vic_ii_init_cmdline_options() &&
           sound_init_cmdline_options() && sid_init_cmdline_options() &&
           kbd_init_cmdline_options() && drive_init_cmdline_options() &&
           cartridge_init_cmdline_options() && psid_init_cmdline_options();
}

bool machine_init() {
    c64_log = log_open("C64");
    maincpu_init();
    page_tables_init();
    if (!mem_load())
        return false;
    traps_init();
    serial_init();
    serial_install_traps();
    file_system_init();
    tape_init();
    datasette_init();
    drive_init();
    autostart_init(boot_cycles);
    // The VIC-II is initialised in either mode, but its failure is fatal only outside console
    // mode, for which main_startup has set up no video.
    if (!vic_ii_init() && !console_mode)
        return false;
    // The extra rows are switched off at both ends: the VIC-II that selects them and CIA1 that
    // reads them.
    vic_ii_enable_extended_keyboard_rows(false);
    cia1_enable_extra_keyboard_rows(false);
    cia1_init();
    cia2_init();
    c64_kbd_init();
    mon_init(maincpu_monitor_interface, drive_monitor_interface(0), drive_monitor_interface(1));
    vsync_init(C64_PAL_RFSH_PER_SEC, C64_PAL_CYCLES_PER_SEC, machine_vsync_hook);
    sound_init(C64_PAL_CYCLES_PER_SEC, C64_PAL_CYCLES_PER_RFSH);
    kbd_buf_init(kernal_key_buffer, kernal_key_count, kernal_key_buffer_size,
                 C64_PAL_CYCLES_PER_SEC);
    reu_init();
    return true;
}

void machine_reset() {
    serial_reset();
    keyboard_clk_changed();
    cia_reset(cia1);
    // CIA2 needs more than cia_reset, because the VIC-II's bank has to follow its port A.
    cia2_reset();
    sid_reset();
    // The driver is set up before the tune, and the return skips the autostart and the drives.
    if (psid_mode) {
        vic_ii_reset();
        psid_init_driver();
        psid_init_tune();
        return;
    }
    tpi_reset();
    vic_ii_reset();
    autostart_reset();
    drive_reset();
}

void machine_shutdown() {
    // With a tune, start_machine never inserted any media, so there is no disk to detach.
    if (!psid_mode)
        file_system_detach_disk(all_disk_units);
}

void machine_powerup() {
    mem_powerup();
    interrupt_trigger_reset(maincpu_int_status);
}

void machine_set_restore_key(bool pressed) {
    // RESTORE has an interrupt source of its own, so letting go of the key does not release an NMI
    // that CIA2 still holds.
    set_nmi(maincpu_int_status, RESTORE_NMI_SOURCE, pressed, maincpu_clk);
}

void machine_vsync_hook() {
    maincpu_frame_ended();
    if (psid_mode) {
        // The main clock runs on during a tune too, so it still has to be kept from overflowing;
        // only the drives need not be told.
        clk_guard_prevent_overflow(maincpu_clk_guard);
        return;
    }
    drive_vsync_hook();
    autostart_advance();
    // The drives are given the guard's result so that their clocks stay in step with the main
    // clock. Their frame work and the autostart's come first, while the clock still counts in the
    // old time.
    drive_prevent_clk_overflow(clk_guard_prevent_overflow(maincpu_clk_guard));
}

void c64_set_tape_flag() {
    cia_set_flag(cia1);
}
