// The output devices that need no sound card. None of them is bound to real time, so they get every
// sample, in warp mode too. Those that write a file start it anew each time they open.
#pragma once

/// Registers "dummy", which drops the samples.
void sound_init_dummy_device();

/// Registers "speed", which drops them too: it is there to time the engines by.
void sound_init_speed_device();

/// Registers "fs", which writes the bare samples, low byte first.
void sound_init_fs_device();

/// Registers "wav", which writes a RIFF/WAVE file.
void sound_init_wav_device();

/// Registers "dump", which writes a line for each store to the SID and the engine's state for each
/// frame.
void sound_init_dump_device();
