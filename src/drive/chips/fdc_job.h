// The jobs that the DOS of an IEEE drive gives its disk controller.

#pragma once

#include "drive/chips/fdc.h"

#include <cstdint>
#include <span>

using fdc_ram_t = std::span<uint8_t, fdc_shared_ram_size>;

constexpr int fdc_job_slots = 15;

/// The place in the shared RAM for the number of sides that a disk has.
constexpr int fdc_ram_sides = 0xAC;

/// Carries out the job that waits in a slot, if there is one, and leaves its result there.
void fdc_execute_job(drive_t& unit, fdc_ram_t ram, int slot);
