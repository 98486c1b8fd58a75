// The DOS ROMs: the images that the user supplies, and each unit's patched copy of one.

#pragma once

#include "drive/model.h"

#include <array>
#include <cstdint>
#include <span>

struct drive_t;

/// The traps that the patches put into the ROMs, and where the DOS goes on after each.
constexpr uint16_t idle_trap_address = 0xEC9B;
constexpr uint16_t idle_trap_resume = 0xEBFF;
constexpr uint16_t job_trap_address = 0xC0BE;
constexpr uint16_t job_trap_resume = 0xC197;

/// A unit's copy of its ROM, which ends at $FFFF whatever its size.
struct drive_rom_t {
    std::array<uint8_t, 0x8000> bytes{};
    /// The copy holds a DOS for the unit's type.
    bool present = false;
    /// The bytes that the idle patch replaces.
    std::array<uint8_t, 5> idle_saved{};

    uint8_t& operator[](uint16_t address) { return bytes[address % bytes.size()]; }

    /// Returns the part that a model has.
    std::span<uint8_t> image(const drive_model_t& model) {
        return std::span(bytes).last(model.rom_size);
    }
};

/// Register the settings and the options that name the ROM files. A name that is changed while the
/// program runs is loaded at once, and reaches a unit when its type is next set.
bool drive_rom_init_resources();
bool drive_rom_init_cmdline_options();

/// Loads every image that can be found, logs the others, and tells whether there was any.
bool drive_load_rom_images();

bool drive_rom_loaded(const drive_model_t& model);

/// Logs that a model's image is missing.
void drive_rom_report_missing(const drive_model_t& model);

/// Copies the image for the unit's type, if that is loaded, and patches the copy.
void drive_setup_rom_image(drive_t& unit);

/// Accepts a copy that has been filled from a snapshot, with the patches that it had there.
void drive_adopt_rom_image(drive_t& unit);

/// Puts the idle trap into a 1541's copy or takes it out, as the unit's idle method says.
void drive_apply_idle_patch(drive_t& unit);
