// What the fuzz targets share. Each input of a target runs in the same process, on a machine that
// is started once on our own kernal and prompt, whose files live in a private scratch folder.

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

/// Starts the machine with these options and leaves the CPU before its first instruction.
void fuzz_start_machine(const std::vector<std::string>& options = {});

/// Writes an input into the scratch folder and returns its path.
std::string fuzz_write_input(const std::string& name, std::span<const uint8_t> data);

/// Runs the machine for a number of frames.
void fuzz_run_frames(int frames);

/// The bytes that libFuzzer hands over.
inline std::span<const uint8_t> fuzz_input(const uint8_t* data, size_t size) {
    return {data, size};
}
