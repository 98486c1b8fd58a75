// The PC's game controllers. The program links the ones in frontend/sdl, the tests their own.
#pragma once

#include <cstdint>
#include <optional>

inline constexpr int controller_count = 2;
inline constexpr uint16_t controller_axis_max = 0xffff;

/// A controller's stick, from 0 at the left and top to `controller_axis_max`, and its buttons.
struct controller_state_t {
    uint16_t x = controller_axis_max / 2;
    uint16_t y = controller_axis_max / 2;
    bool any_button = false;
};

/// Starts looking for controllers. A host that cannot do so simply has none.
void controllers_open();

/// Lets go of the controllers, if they were opened.
void controllers_close();

/// Reads controller 0 or 1, or returns nothing while it is not plugged in.
std::optional<controller_state_t> controllers_poll(int index);
