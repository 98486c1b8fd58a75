// The output devices of the sound core, one of which the setting "SoundDeviceName" chooses.
#pragma once

#include "core/clk.h"

#include <cstdint>
#include <span>
#include <string>

/// The shape of the stream that a device is opened for.
struct sound_format_t {
    int rate = 0;
    int fragment_size = 0; ///< In samples. It is a power of two, of about one frame's worth.
    int fragment_count = 0;

    int buffer_size() const { return fragment_size * fragment_count; }
};

/// A device. It needs a name and `write`; the other operations are there if it has a use for them.
struct sound_device_t {
    std::string name;

    /// Opens the device, which may change the format. `argument` is "SoundDeviceArg". A device that
    /// fails to open leaves nothing to close.
    bool (*init)(const std::string& argument, sound_format_t& format) = nullptr;

    /// Takes whole fragments of samples.
    bool (*write)(std::span<const int16_t> samples) = nullptr;

    /// Is told of every store to the SID, and of the cycles since the one before.
    bool (*dump)(uint8_t reg, uint8_t value, clk_t cycles) = nullptr;

    /// Is given the engine's state as text, once a frame.
    bool (*flush)(const std::string& engine_state) = nullptr;

    /// Counts the samples that wait to be played. Having this makes a device a real-time one, whose
    /// buffer the core keeps from running dry or full.
    int (*bufferstatus)() = nullptr;

    void (*close)() = nullptr;
};

void sound_register_device(sound_device_t device);

/// Finds the device of that name, or for an empty name the first that was registered.
const sound_device_t* sound_find_device(const std::string& name);
