/*
 * Derives the paths that tests use from two directories fixed at compile time.
 */
#include "support/build_paths.h"

std::string source_dir() {
    return YARL_SOURCE_DIR;
}

std::string build_dir() {
    return YARL_BUILD_DIR;
}

std::string test_rom(const std::string& name) {
    return build_dir() + "/tests/roms/" + name + ".bin";
}
