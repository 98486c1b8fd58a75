// The WD1770 floppy controller of the 1571 and the 1581, as far as the DOS needs to see it alive:
// its registers, the commands that move the head, and the timing of its status bits.
//
// No sector passes through it. The 1581's ROM is patched to meet a trap where it would hand its
// jobs to the controller, and the trap carries them out on the D81 image.
// `wd1770_attach_image` and `wd1770_detach_image` are declared in media/upcalls.h.

#pragma once

#include "drive/interval.h"

#include <array>
#include <cstdint>

struct disk_image_t;
struct drive_t;

struct wd1770_t {
    std::array<uint8_t, 4> reg{};
    int current_track = 0;
    /// How many bytes of an ID field still wait in the data register.
    int id_bytes_left = 0;

    interval_t command_clk; ///< The chip is busy after every write to a register.
    interval_t motor_clk;   ///< The motor spins up.
    interval_t seek_clk;    ///< The head seeks.
    interval_t led_clk;     ///< The LED stays on after a sector has been moved.

    /// It is held whatever the unit's type, and serves once that is a 1581.
    disk_image_t* image = nullptr;
};

void wd1770_init(drive_t& unit);
void wd1770_reset(drive_t& unit);

/// The four registers repeat through the controller's pages.
uint8_t wd1770_read(drive_t& unit, uint16_t address);
void wd1770_store(drive_t& unit, uint16_t address, uint8_t value);

/// Keeps a 1581's LED on for half a second after each job. Call it once a frame.
void wd1770_update_led(drive_t& unit);

/// Carries out every job in the queue of the 1581's DOS.
void wd1770_job_trap(drive_t& unit);
