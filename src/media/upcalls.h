// What the media layer asks of the folders that build on it.
#pragma once

#include "core/clk.h"

struct disk_image_t;

// The true drives (drive/). Every image of unit 8 or 9 is offered to the GCR mechanism, the 1581's
// controller and the IEEE drives' controller; each tells whether it took it. Every one of them is
// told of every detach, whether it holds that image or not.

bool drive_attach_image(disk_image_t& image, int unit);
void drive_detach_image(disk_image_t& image, int unit);
bool wd1770_attach_image(disk_image_t& image, int unit);
void wd1770_detach_image(disk_image_t& image, int unit);
bool fdc_attach_image(disk_image_t& image, int unit);
void fdc_detach_image(disk_image_t& image, int unit);

/// Tells whether a true drive answers for a unit. It is false for every unit but 8 and 9.
bool drive_is_enabled(int unit);

/// Lets the true drives catch up with a clock of the computer.
void drive_cpu_execute(clk_t target);

/// Tells the true drives that ATN has changed on the IEEE-488 bus.
void drive_signal_atn(bool asserted);

/// Delivers a pulse of the tape to CIA1 (c64/).
void c64_set_tape_flag();
