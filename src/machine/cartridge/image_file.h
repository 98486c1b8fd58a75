// Reading cartridges from files: raw dumps of their ROMs, and CRT files, which name their hardware
// in a header and carry each ROM chip in a packet of its own.
#pragma once

#include <optional>
#include <string>

#include "machine/cartridge/cartridge.h"
#include "machine/cartridge/hardware.h"

/// A cartridge that is ready to be plugged in.
struct cartridge_t {
    const cartridge_hardware_t& hardware;
    cartridge_image_t image;
};

/// Tells whether files can be of this type: it is CARTRIDGE_CRT, or one that has raw dumps.
bool cartridge_is_file_type(cartridge_type_t type);

/// Reads a file of the given type. Whatever follows the bytes that the type needs is ignored.
std::optional<cartridge_t> cartridge_read_file(cartridge_type_t type, const std::string& name);
