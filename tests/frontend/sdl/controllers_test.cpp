/*
 * Drives the joystick code with SDL's virtual controllers, so a real one makes the test skip.
 * Ports 1 and 2 are set to the first and second PC joystick. Each poll runs joystick_update before
 * it reads joystick_value, which keeps the last state of both ports.
 */
#include "frontend/joystick.h"
#include "host/controllers.h"
#include "machine/joystick_ports.h"
#include "services/resources.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using ports_t = std::pair<int, int>;

ports_t poll_ports() {
    joystick_update();
    return {joystick_value[1], joystick_value[2]};
}

// Plugs in a controller and has the emulator find it.
SDL_Joystick* plug_in() {
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_ARCADE_STICK, 2, 4, 0);
    joystick_update();
    return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
}

TEST(Controllers, MoveTheirPortsAndKeepTheirNumbersWhenAnotherIsUnplugged) {
    joystick_init_resources();
    resources_set_value("JoyDevice1", JOYDEV_PC_JOYSTICK_1);
    resources_set_value("JoyDevice2", JOYDEV_PC_JOYSTICK_2);
    joystick_init();
    if (SDL_NumJoysticks() > 0)
        GTEST_SKIP() << "A real controller is plugged in";

    SDL_Joystick* first = plug_in();
    SDL_Joystick* second = plug_in();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(poll_ports(), ports_t(0, 0));

    SDL_JoystickSetVirtualAxis(first, 0, SDL_JOYSTICK_AXIS_MIN);
    SDL_JoystickSetVirtualAxis(first, 1, 10000);
    SDL_JoystickSetVirtualAxis(second, 1, SDL_JOYSTICK_AXIS_MAX);
    SDL_JoystickSetVirtualButton(second, 3, SDL_PRESSED);
    // Axis 0 at its minimum gives 4, while 10000 on axis 1 adds nothing. Axis 1 at its maximum
    // gives 2, and button 3 adds 16.
    EXPECT_EQ(poll_ports(), ports_t(4, 2 + 16));

    SDL_JoystickDetachVirtual(0);
    SDL_JoystickSetVirtualButton(second, 3, SDL_RELEASED);
    EXPECT_EQ(poll_ports(), ports_t(4, 2));
    plug_in();
    // The new controller takes the number that became free, so port 1 drops the 4 it had kept.
    EXPECT_EQ(poll_ports(), ports_t(0, 2));

    joystick_close();
    EXPECT_FALSE(controllers_poll(0));
}

} // namespace
