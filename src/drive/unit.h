// One drive unit: its settings, its processor and chips, and its mechanism. There are two.

#pragma once

#include "core/cia.h"
#include "drive/chips/fdc.h"
#include "drive/chips/riot.h"
#include "drive/chips/via.h"
#include "drive/chips/wd1770.h"
#include "drive/cpu.h"
#include "drive/memory.h"
#include "drive/model.h"
#include "drive/rom.h"
#include "drive/rotation.h"
#include "media/image/disk_image.h"
#include "media/units.h"
#include "services/log.h"

#include <array>
#include <memory>

/// What a drive does about the time in which nobody talks to it.
enum drive_idle_method_t : int {
    idle_no_traps,    ///< It runs through all of it.
    idle_skip_cycles, ///< It runs only when the computer touches the bus, and skips long pauses.
    idle_trap,        ///< The idle loop of a 1541 leaps to the next timer event.
};

/// What becomes of a track that is written beyond the end of a 35-track image.
enum drive_extend_policy_t : int { extend_never, extend_ask, extend_on_access };

/// What a unit is set to be, which the snapshot module "DRIVE" holds and a refused snapshot puts
/// back.
struct unit_settings_t {
    drive_type_t type = DRIVE_TYPE_NONE;
    int clock_frequency = 1; ///< In MHz.
    drive_idle_method_t idle_method = idle_no_traps;
    drive_extend_policy_t extend_image_policy = extend_never;
    int parallel_cable_enabled = 0;
};

struct drive_t;

/// A CIA on the board, which knows the unit that it serves, as the VIA and the RIOT do.
struct drive_cia_t : cia_state_t {
    drive_t* unit = nullptr;
};

/// The value of "DriveSyncFactor" is one of these, or the factor itself.
constexpr int sync_factor_pal = -1;
constexpr int sync_factor_ntsc = -2;

/// A unit, with its settings.
struct drive_t : unit_settings_t {
    int dnr = 0;
    log_t log = LOG_ERR;

    /// The unit runs: true drive emulation is on, and it has a type and that type's ROM.
    bool enable = false;

    clk_t clk = 0;
    drive_cpu_t cpu;
    drive_memory_t memory;
    drive_rom_t rom;

    // Every unit has the chips of all models. Its memory map decides which the DOS can reach.
    via_state_t via1;
    via_state_t via2;
    drive_cia_t cia1571;
    drive_cia_t cia1581;
    wd1770_t wd1770;
    riot_state_t riot1;
    riot_state_t riot2;
    fdc_t fdc;
    bool ieee_talker = true; ///< The direction of the 2031's bus transceivers.
    bool ieee_atn = false;   ///< ATN, as the gates behind RIOT2 last saw it.

    int led_status = 0;
    drive_head_t head;
    drive_disk_t disk;

    /// The surface under the head. There is none unless `drive_init` has found a ROM.
    std::unique_ptr<gcr_t> gcr;
    /// The image that the surface was made from, and to which written tracks go back.
    disk_image_t* image = nullptr;

    [[nodiscard]] unit_settings_t& settings() { return *this; }
    [[nodiscard]] const unit_settings_t& settings() const { return *this; }

    [[nodiscard]] const drive_model_t& model() const { return drive_model(type); }

    /// Returns the D81, D80 or D82 in the unit, which never becomes a surface, or null.
    [[nodiscard]] disk_image_t* controller_image() const {
        return wd1770.image != nullptr ? wd1770.image : fdc.image;
    }

    /// The unit's address on the bus.
    [[nodiscard]] int number() const { return first_disk_unit + dnr; }
};

/// What the two units have in common.
struct drive_common_t {
    int true_emulation = 0; ///< The setting "DriveTrueEmulation".
    int sync_factor = sync_factor_pal;
    /// At least one ROM was found, and the units have their surfaces.
    bool init_done = false;
    log_t log = LOG_ERR;
};

extern std::array<drive_t, 2> drive;
extern drive_common_t drive_common;

/// Returns the drive at a bus address, or null if no true drive can be there.
inline drive_t* drive_at_unit(int unit) {
    return is_true_drive_unit(unit) ? &drive[unit - first_disk_unit] : nullptr;
}
