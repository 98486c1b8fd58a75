// Plugging cartridges in and out: image files, the default cartridge in the settings, and the
// freeze button. What the computer's bus sees of a cartridge is in expansion_port.h.
#pragma once

#include <string>

/// Kinds of cartridge. Configuration files store these numbers, and the positive ones are also the
/// hardware types of a CRT file's header.
enum cartridge_type_t : int {
    CARTRIDGE_IEEE488 = -10,
    CARTRIDGE_ATOMIC_POWER = -9,
    CARTRIDGE_ULTIMAX = -6,
    CARTRIDGE_SUPER_SNAPSHOT = -4,
    CARTRIDGE_GENERIC_8KB = -3,
    CARTRIDGE_GENERIC_16KB = -2,
    CARTRIDGE_NONE = -1,
    CARTRIDGE_CRT = 0, ///< A CRT file, which names its own hardware.
    CARTRIDGE_ACTION_REPLAY = 1,
    CARTRIDGE_KCS_POWER = 2,
    CARTRIDGE_FINAL_III = 3,
    CARTRIDGE_SIMONS_BASIC = 4,
    CARTRIDGE_OCEAN = 5,
    CARTRIDGE_FUN_PLAY = 7,
    CARTRIDGE_SUPER_GAMES = 8,
};

/// Registers "CartridgeType" and "CartridgeFile".
bool cartridge_init_resources();

/// Registers "-cartcrt" and the options for raw images.
bool cartridge_init_cmdline_options();

/// Plugs in the image `name`: a CRT file, or a raw dump of the given type. Nothing happens for
/// CARTRIDGE_NONE or an empty name. After a failure a cartridge of the same type is still attached,
/// and one of another type is gone. The machine is not reset.
bool cartridge_attach_image(cartridge_type_t type, const std::string& name);

/// Pulls the cartridge out, if there is one.
void cartridge_detach_image();

/// Makes the attached cartridge (or none) the default in the settings, reading its image again.
bool cartridge_set_default();

/// Presses the freeze button, if the attached cartridge has one.
void cartridge_trigger_freeze();

/// Returns the type under which the cartridge was attached, or CARTRIDGE_NONE.
cartridge_type_t cartridge_get_type();
