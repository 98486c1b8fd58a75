// Where the build put the things that tests need.
#pragma once

#include <string>

/// The root of the source tree.
std::string source_dir();

/// The folder that holds the real program.
std::string build_dir();

/// The raw image assembled from tests/roms/`name`.asm.
std::string test_rom(const std::string& name);
