// What moves the joysticks in the C64's two control ports: the numeric keypad, one of two sets of
// keys of the user's choice, or one of the PC's game controllers.
#pragma once

#include "frontend/key_codes.h"

#include <array>
#include <string>

/// The values of the settings "JoyDevice1" and "JoyDevice2". Any other value moves nothing.
enum joystick_device_t {
    JOYDEV_NONE,
    JOYDEV_NUMPAD,
    JOYDEV_KEYSET_A,
    JOYDEV_KEYSET_B,
    JOYDEV_PC_JOYSTICK_1,
    JOYDEV_PC_JOYSTICK_2,
};

/// The nine keys of a key set, in their order.
inline constexpr std::array joystick_keyset_keys{
    "NorthWest", "North", "NorthEast", "East", "SouthEast", "South", "SouthWest", "West", "Fire"};

/// Returns the name of the setting that binds one of `joystick_keyset_keys` in set A or B.
std::string joystick_keyset_setting(joystick_device_t keyset, size_t key);

/// Register the ports' devices and the key sets, and the options for the devices.
bool joystick_init_resources();
bool joystick_init_cmdline_options();

/// Open and close the game controllers.
void joystick_init();
void joystick_close();

/// Reads the game controllers that a port uses. It is called once a frame.
void joystick_update();

/// Offers a key to the joysticks. If one of them takes it, it is not for the keyboard.
bool joystick_handle_key(key_code_t key, bool pressed);

/// Exchanges the devices of the two ports.
void ui_joystick_swap();
