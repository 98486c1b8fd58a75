// The sound core turns the SID's register traffic into signed 16-bit mono samples for one output
// device. Before every SID access, and once a frame, it has the engine compute the samples that
// have fallen due. Device and engine open on first use; a failure closes them and switches the
// setting "Sound" off.
#pragma once

#include <cstdint>
#include <optional>

/// Registers "Sound" and the settings whose names begin with it.
bool sound_init_resources();

/// Registers the command-line options of these settings.
bool sound_init_cmdline_options();

/// Gives the core the machine's timing and registers the output devices.
void sound_init(int cycles_per_second, int cycles_per_frame);

/// Drops the held samples and restarts the sample clock at the CPU's clock.
void sound_reset();

/// Closes the device and the engine, if open. Both open again at the next use.
void sound_close();

/// Hands the frame's samples to the device. `relative_speed` is the speed that the emulation is
/// held to, in percent, or 0 when it runs free.
void sound_flush(int relative_speed);

/// In warp mode a real-time device gets no samples; the file devices still get them all.
void sound_set_warp_mode(bool warp);

/// Writes a register of the engine at the current cycle.
void sound_store(uint8_t reg, uint8_t value);

/// Reads a register of the engine at the current cycle. There is no answer while sound is off or
/// suspended.
std::optional<uint8_t> sound_read(uint8_t reg);

/// Tells how far the current cycle lies past the last sample computed, in samples.
double sound_sample_position();
