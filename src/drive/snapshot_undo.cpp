// The drives' side of a refused snapshot: what the units were before it was read, and putting that
// back.

#include "drive/control.h"
#include "drive/drive.h"
#include "drive/memory.h"
#include "drive/unit.h"

namespace {

/// A unit's settings, ROM and disk as they were before a snapshot was read.
struct kept_unit_t {
    unit_settings_t settings;
    drive_rom_t rom;
    wd1770_t wd1770; ///< In no module: a snapshot's CPU resets it.
    const disk_image_t* image = nullptr;
    const gcr_t* surface = nullptr;
    std::unique_ptr<gcr_t> gcr;
    drive_disk_t disk;
    drive_head_t head;
};

std::array<kept_unit_t, 2> kept_units;
int kept_sync_factor = 0;

} // namespace

void drive_keep_units() {
    kept_sync_factor = drive_common.sync_factor;
    for (const drive_t& unit : drive) {
        kept_units[unit.dnr] = {.settings = unit.settings(),
                                .rom = unit.rom,
                                .wd1770 = unit.wd1770,
                                .image = unit.image,
                                .surface = unit.gcr.get(),
                                .gcr = unit.gcr ? std::make_unique<gcr_t>(*unit.gcr) : nullptr,
                                .disk = unit.disk,
                                .head = unit.head};
    }
}

void drive_put_back_units(bool put_back) {
    for (drive_t& unit : drive) {
        kept_unit_t& kept = kept_units[unit.dnr];
        // The settings are in no module while true drive emulation is off, and a unit that has no
        // ROM is in none as the type it is set to.
        if (put_back) {
            unit.settings() = kept.settings;
            unit.rom = kept.rom;
            drive_mem_init(unit);
            disk_image_t* const disk = unit.wd1770.image;
            unit.wd1770 = kept.wd1770;
            unit.wd1770.image = disk;
        }
        if (put_back && unit.image == kept.image && unit.gcr.get() == kept.surface) {
            // The head's view of its track lies in this very surface.
            if (kept.gcr)
                *unit.gcr = *kept.gcr;
            unit.disk = kept.disk;
            unit.head = kept.head;
        }
        kept = {};
    }
    if (put_back) {
        drive_common.sync_factor = kept_sync_factor;
        drive_apply_sync_factor();
    }
}
