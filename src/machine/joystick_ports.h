// The two control ports, as the front end sets them and CIA1 reads them.
#pragma once

#include <array>
#include <cstdint>

/// Entries 1 and 2 are the ports of those numbers; entry 0 is not used. A set bit is a closed
/// switch: 1 up, 2 down, 4 left, 8 right, 16 fire.
inline std::array<uint8_t, 3> joystick_value{};
