// The settings and the command-line options of the true drives.

#include "drive/control.h"
#include "drive/drive.h"
#include "drive/unit.h"
#include "machine/upcalls.h"
#include "services/cmdline.h"
#include "services/resources.h"

#include <functional>

namespace {

// Pending work is finished before the switch, while the old setting still holds.
bool set_true_emulation(int on) {
    drive_finish_pending_work();
    drive_set_true_emulation(on);
    return true;
}

void warn_of_dual_drive(const drive_t& unit) {
    log_warning(unit.log, "Dual disk drive disables second emulated drive");
}

// Two rules change the wanted type instead of refusing it, so a return of true does not mean that
// the unit has the type asked for. With a dual unit 8 under true emulation, for instance,
// Drive9Type set to 1541 ends as DRIVE_TYPE_NONE, which needs no ROM, and the call succeeds.
bool set_type(drive_t& unit, int type) {
    if (!drive_match_bus(type))
        type = DRIVE_TYPE_1541;
    if (unit.dnr == 1 && drive_common.true_emulation != 0 && drive[0].model().is_dual()) {
        warn_of_dual_drive(unit);
        type = DRIVE_TYPE_NONE;
    }

    const drive_model_t& model = drive_model(type);
    // An empty unit needs no ROM. Before init_done is set, a missing ROM is no ground for refusal
    // either, so a type can be chosen that early.
    const bool lacks_rom = type != DRIVE_TYPE_NONE && !drive_rom_loaded(model);
    if (!drive_type_is_known(type) || (drive_common.init_done && lacks_rom))
        return false;

    // Nothing has been changed up to here, so a refusal leaves both units as they were.
    drive_finish_pending_work();
    if (unit.dnr == 0 && model.is_dual()) {
        warn_of_dual_drive(unit);
        drive_set_type(drive[1], DRIVE_TYPE_NONE);
    }
    drive_set_type(unit, static_cast<drive_type_t>(type));
    return true;
}

bool set_extend_image_policy(drive_t& unit, int policy) {
    // The number is checked before the cast, so only values from extend_never to extend_on_access
    // reach the enum: 2 is taken, while 3 or -1 is refused and leaves the old policy.
    if (policy < extend_never || policy > extend_on_access)
        return false;
    unit.extend_image_policy = static_cast<drive_extend_policy_t>(policy);
    return true;
}

bool set_idle_method(drive_t& unit, int method) {
    if (method < idle_no_traps || method > idle_trap)
        return false;
    unit.idle_method = static_cast<drive_idle_method_t>(method);
    // The method is stored first, because the patch is given only the unit and has to find the
    // method there.
    drive_apply_idle_patch(unit);
    return true;
}

bool set_sync_factor(int factor) {
    // The named PAL and NTSC factors pass whatever their sign; any other factor must be above
    // zero. So 0 or -5 is refused unless it is one of those two.
    if (factor <= 0 && factor != sync_factor_pal && factor != sync_factor_ntsc)
        return false;
    drive_common.sync_factor = factor;
    drive_apply_sync_factor();
    return true;
}

/// One of a unit's settings that is a named choice, which only its setter changes.
template <typename Choice>
resource_t unit_setting(const char* name, Choice factory, drive_t& unit,
                        Choice unit_settings_t::*choice, bool (*setter)(drive_t&, int)) {
    // Pointers such as &drive_t::type fit the parameter because the member belongs to the base
    // unit_settings_t. std::ref matters: std::bind_front would otherwise store a copy of the whole
    // drive_t, and the setter would change that copy. The getter holds a reference too, so the
    // unit must outlive the registration.
    return {name, factory, [&unit, choice] { return static_cast<int>(unit.*choice); },
            std::bind_front(setter, std::ref(unit))};
}

} // namespace

// The cables are bound straight to their fields, with no setter here. The ROM resources are
// registered only if these were.
bool drive_init_resources() {
    return resources_register({
               {"DriveTrueEmulation", 0, drive_common.true_emulation, set_true_emulation},
               unit_setting("Drive8Type", DRIVE_TYPE_1541, drive[0], &drive_t::type, set_type),
               unit_setting("Drive9Type", DRIVE_TYPE_NONE, drive[1], &drive_t::type, set_type),
               {"Drive8ParallelCable", 0, drive[0].parallel_cable_enabled},
               {"Drive9ParallelCable", 0, drive[1].parallel_cable_enabled},
               unit_setting("Drive8ExtendImagePolicy", extend_never, drive[0],
                            &drive_t::extend_image_policy, set_extend_image_policy),
               unit_setting("Drive9ExtendImagePolicy", extend_never, drive[1],
                            &drive_t::extend_image_policy, set_extend_image_policy),
               unit_setting("Drive8IdleMethod", idle_trap, drive[0], &drive_t::idle_method,
                            set_idle_method),
               unit_setting("Drive9IdleMethod", idle_trap, drive[1], &drive_t::idle_method,
                            set_idle_method),
               {"DriveSyncFactor", sync_factor_pal, drive_common.sync_factor, set_sync_factor},
           }) &&
           drive_rom_init_resources();
}

// Options name resources, not variables, so a number from the command line meets the setter's
// checks: -drive8extend 3 ends in set_extend_image_policy, which refuses it. The names must match
// those in drive_init_resources.
bool drive_init_cmdline_options() {
    const char* const type_help = "Set drive type (0: no drive)";
    const char* const cable_on_help = "Enable SpeedDOS-compatible parallel cable";
    const char* const cable_off_help = "Disable SpeedDOS-compatible parallel cable";
    const char* const idle_help =
        "Set drive idling method (0: no traps, 1: skip cycles, 2: trap idle)";
    return cmdline_register_options({
               cmdline_set("-truedrive", "DriveTrueEmulation", 1,
                           "Enable hardware-level emulation of disk drives"),
               cmdline_set("+truedrive", "DriveTrueEmulation", 0,
                           "Disable hardware-level emulation of disk drives"),
               cmdline_set_from("-drive8type", "<type>", "Drive8Type", type_help),
               cmdline_set_from("-drive9type", "<type>", "Drive9Type", type_help),
               cmdline_set("-parallel8", "Drive8ParallelCable", 1, cable_on_help),
               cmdline_set("+parallel8", "Drive8ParallelCable", 0, cable_off_help),
               cmdline_set("-parallel9", "Drive9ParallelCable", 1, cable_on_help),
               cmdline_set("+parallel9", "Drive9ParallelCable", 0, cable_off_help),
               cmdline_set_from("-drive8idle", "<method>", "Drive8IdleMethod", idle_help),
               cmdline_set_from("-drive9idle", "<method>", "Drive9IdleMethod", idle_help),
               cmdline_set_from(
                   "-drive8extend", "<method>", "Drive8ExtendImagePolicy",
                   "Set drive 8 40 track extension policy (0: never, 1: ask, 2: on access)"),
               cmdline_set_from(
                   "-drive9extend", "<method>", "Drive9ExtendImagePolicy",
                   "Set drive 9 40 track extension policy (0: never, 1: ask, 2: on access)"),
               cmdline_set_from("-drivesync", "<value>", "DriveSyncFactor",
                                "Set drive sync factor to <value>"),
               cmdline_set("-paldrive", "DriveSyncFactor", sync_factor_pal,
                           "Use PAL drive sync factor"),
               cmdline_set("-ntscdrive", "DriveSyncFactor", sync_factor_ntsc,
                           "Use NTSC drive sync factor"),
           }) &&
           drive_rom_init_cmdline_options();
}
