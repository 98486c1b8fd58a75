/*
 * Polls joysticks through SDL on demand. Each poll refreshes SDL's state, matches the slots to
 * what is plugged in and then reads the slot asked for, so a change of devices is noticed without
 * any separate notification. The slots own their open joysticks, and a poll returns nothing until
 * the subsystem has been started.
 */
#include "host/controllers.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <memory>

namespace {

struct joystick_closer_t {
    void operator()(SDL_Joystick* joystick) const { SDL_JoystickClose(joystick); }
};
using joystick_ptr = std::unique_ptr<SDL_Joystick, joystick_closer_t>;

struct {
    bool is_open = false;
    std::array<joystick_ptr, controller_count> slots;
} controllers;

// A controller keeps its number for as long as it is plugged in; a new one takes the first that
// is free.
void follow_plugging() {
    for (joystick_ptr& slot : controllers.slots) {
        // Resetting closes the joystick and leaves null, which marks a free slot for the loop
        // below. This goes first so that a replacement can take the slot in the same poll.
        if (slot && !SDL_JoystickGetAttached(slot.get()))
            slot.reset();
    }
    for (int device = 0; device < SDL_NumJoysticks(); ++device) {
        auto* free_slot = std::find(controllers.slots.begin(), controllers.slots.end(), nullptr);
        // The instance ID finds a joystick only if it is already open, so a device that holds a
        // slot is not given a second one.
        const bool has_slot = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
        if (free_slot != controllers.slots.end() && !has_slot)
            free_slot->reset(SDL_JoystickOpen(device));
    }
}

uint16_t axis_position(SDL_Joystick* joystick, int axis) {
    // SDL's range of -32768 to 32767 is shifted to 0 to 65535, so a centred 0 becomes 32768.
    return static_cast<uint16_t>(SDL_JoystickGetAxis(joystick, axis) - SDL_JOYSTICK_AXIS_MIN);
}

bool any_button(SDL_Joystick* joystick) {
    for (int button = 0; button < SDL_JoystickNumButtons(joystick); ++button) {
        if (SDL_JoystickGetButton(joystick, button))
            return true;
    }
    return false;
}

} // namespace

void controllers_open() {
    // The signals and the window are not SDL's, and nobody reads its event queue.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    controllers.is_open = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    if (controllers.is_open)
        SDL_JoystickEventState(SDL_IGNORE);
}

void controllers_close() {
    if (!controllers.is_open)
        return;
    // Emptying the slots closes their joysticks, which has to happen while the subsystem is still
    // running.
    controllers = {};
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

std::optional<controller_state_t> controllers_poll(int index) {
    if (!controllers.is_open)
        return std::nullopt;
    SDL_JoystickUpdate();
    follow_plugging();
    SDL_Joystick* joystick = controllers.slots.at(index).get();
    if (!joystick)
        return std::nullopt;
    return controller_state_t{axis_position(joystick, 0), axis_position(joystick, 1),
                              any_button(joystick)};
}
