// The disk controller of the 1001, 8050 and 8250.
//
// On the real board it is a second processor, which shares 4 KB of RAM with the DOS's. Here it only
// plays that processor's part: it answers the start-up handshake, then polls the job queue and
// carries out each job at once on a D80 or D82 image. Drive 0 of a dual drive has the image of unit
// 8, and drive 1 that of unit 9.
// `fdc_attach_image` and `fdc_detach_image` are declared in media/upcalls.h.

#pragma once

#include "core/alarm.h"

#include <cstddef>
#include <cstdint>

struct disk_image_t;
struct drive_t;
struct snapshot_t;

/// Where the shared RAM lies in the unit's RAM.
constexpr size_t fdc_shared_ram_start = 0x100;
constexpr size_t fdc_shared_ram_size = 0x1000;

/// Snapshots store these values.
enum class fdc_state_t : uint8_t { idle, starting, greeted, acknowledged, polling };

struct fdc_t {
    fdc_state_t state = fdc_state_t::idle;
    alarm_t alarm;

    // The mechanism that holds this unit's image.
    int last_track = 0;
    int last_sector = 0;
    bool last_writable = false;
    /// It is held whatever the unit's type.
    disk_image_t* image = nullptr;
};

void fdc_init(drive_t& unit);

/// Starts the handshake if the unit's model has this controller, and stops the controller if not.
void fdc_reset(drive_t& unit);

/// Write and read the module "FDC0" or "FDC1". An idle controller writes none; but the controller
/// of a unit that has it is idle only until the unit's processor takes its first reset, and the
/// snapshot takes a reset that still waits before anything is written. So every snapshot of such a
/// unit has the module, and a reader requires it.
bool fdc_write_snapshot_module(drive_t& unit, snapshot_t& snapshot);
bool fdc_read_snapshot_module(drive_t& unit, snapshot_t& snapshot);
