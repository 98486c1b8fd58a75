/*
 * Feeds `joystick_value`, one byte of switch bits for each control port, from keys and game
 * controllers. The settings choose a device for each port. joystick_handle_key offers a key event
 * to the numeric keypad and both key sets, and move_switches changes single bits in the ports that
 * use the device. joystick_update polls the controllers instead and replaces a port's whole byte.
 * Both ports may use the same device, and then they move together.
 */
#include "frontend/joystick.h"

#include "host/controllers.h"
#include "machine/joystick_ports.h"
#include "services/bytes.h"
#include "services/cmdline.h"
#include "services/resources.h"
#include "services/util.h"

#include <algorithm>

namespace {

// A joystick's switches.
constexpr uint8_t up = 1, down = 2, left = 4, right = 8, fire = 16;

// The order must match `joystick_keyset_keys`, because a key's index there picks its switches
// here: "SouthWest" is index 6 and closes down and left together.
constexpr std::array<uint8_t, joystick_keyset_keys.size()> keyset_switches{
    up | left, up, up | right, right, down | right, down, down | left, left, fire};

constexpr std::array ports{1, 2};
constexpr std::array keysets{JOYDEV_KEYSET_A, JOYDEV_KEYSET_B};

using keyset_t = std::array<int, joystick_keyset_keys.size()>;

// Element 0 of `device` stands for no port and is never matched.
struct {
    /// It is indexed by the port's number, like `joystick_value`.
    std::array<int, 3> device{};
    std::array<keyset_t, keysets.size()> keyset{};
} joystick;

// Valid only for JOYDEV_KEYSET_A and JOYDEV_KEYSET_B, which become indices 0 and 1; another device
// would index outside the array.
keyset_t& bindings_of(joystick_device_t keyset) {
    return joystick.keyset[keyset - JOYDEV_KEYSET_A];
}

template <int port>
bool set_device(int device) {
    // What the old device holds, the new one would never release.
    if (device != joystick.device[port])
        joystick_value[port] = 0;
    joystick.device[port] = device;
    return true;
}

bool is_in_use(int device) {
    return joystick.device[1] == device || joystick.device[2] == device;
}

// Returns whether the key belongs to a port.
bool move_switches(joystick_device_t device, uint8_t switches, bool pressed) {
    for (const int port : ports) {
        uint8_t& value = joystick_value[port];
        if (joystick.device[port] == device)
            value = u8(pressed ? value | switches : value & ~switches);
    }
    // Zero switches mean that the key is not one of the device's. A release counts as taken just
    // like a press, so the keyboard sees neither.
    return switches != 0 && is_in_use(device);
}

uint8_t numpad_switches(key_code_t key) {
    switch (key) {
    case key_numpad_7: return up | left;
    case key_numpad_8: return up;
    case key_numpad_9: return up | right;
    case key_numpad_4: return left;
    case key_numpad_6: return right;
    case key_numpad_1: return down | left;
    case key_numpad_5:
    case key_numpad_2: return down;
    case key_numpad_3: return down | right;
    case key_numpad_0:
    case key_right_ctrl: return fire;
    default: return 0;
    }
}

// An unbound place holds key_none, so that code is refused before it can match one. The first
// match wins: a key bound to both "North" and "Fire" only moves the stick up.
bool joystick_handle_keyset(joystick_device_t keyset, key_code_t key, bool pressed) {
    const keyset_t& bindings = bindings_of(keyset);
    const auto* binding = std::find(bindings.begin(), bindings.end(), key);
    if (key == key_none || binding == bindings.end())
        return false;
    return move_switches(keyset, keyset_switches[binding - bindings.begin()], pressed);
}

// A switch closes in the outer quarter of the stick's travel.
uint8_t axis_switch(uint16_t position, uint8_t low, uint8_t high) {
    // If controller_axis_max were 1000, positions up to 250 would close the low switch, those from
    // 750 the high one, and those between neither.
    constexpr int quarter = controller_axis_max / 4;
    if (position <= quarter)
        return low;
    return position >= 3 * quarter ? high : 0;
}

uint8_t controller_switches(const controller_state_t& state) {
    return u8(axis_switch(state.x, left, right) | axis_switch(state.y, up, down) |
              (state.any_button ? fire : 0));
}

} // namespace

// Set B with key 1 gives "KeySet2North". An index past the last key makes `at` throw.
std::string joystick_keyset_setting(joystick_device_t keyset, size_t key) {
    return util_format("KeySet%d%s", keyset - JOYDEV_KEYSET_A + 1, joystick_keyset_keys.at(key));
}

bool joystick_init_resources() {
    bool registered = resources_register({
        {"JoyDevice1", JOYDEV_NONE, joystick.device[1], set_device<1>},
        {"JoyDevice2", JOYDEV_NONE, joystick.device[2], set_device<2>},
    });
    for (const joystick_device_t keyset : keysets) {
        for (size_t key = 0; key < joystick_keyset_keys.size(); ++key) {
            // `&=` does not stop at a failure, so the remaining keys are still registered, but the
            // result stays false.
            registered &= resources_register(
                {{joystick_keyset_setting(keyset, key), key_none, bindings_of(keyset)[key]}});
        }
    }
    return registered;
}

bool joystick_init_cmdline_options() {
    return cmdline_register_options({
        cmdline_set_from("-joydev1", "<number>", "JoyDevice1", "Set input device for joystick #1"),
        cmdline_set_from("-joydev2", "<number>", "JoyDevice2", "Set input device for joystick #2"),
    });
}

void joystick_init() {
    controllers_open();
}

void joystick_close() {
    controllers_close();
}

void joystick_update() {
    for (int controller = 0; controller < controller_count; ++controller) {
        const int device = JOYDEV_PC_JOYSTICK_1 + controller;
        if (!is_in_use(device))
            continue;
        // One poll serves both ports. When it yields no state, the port keeps its last value.
        const std::optional<controller_state_t> state = controllers_poll(controller);
        for (const int port : ports) {
            if (state && joystick.device[port] == device)
                joystick_value[port] = controller_switches(*state);
        }
    }
}

// `|=` evaluates its right side even when the key is already taken, so a key that the keypad and a
// set share reaches both devices.
bool joystick_handle_key(key_code_t key, bool pressed) {
    bool taken = move_switches(JOYDEV_NUMPAD, numpad_switches(key), pressed);
    for (const joystick_device_t keyset : keysets)
        taken |= joystick_handle_keyset(keyset, key, pressed);
    return taken;
}

// The copy is needed because the first call already changes the device of port 1. From devices 1
// and 4, port 1 gets 4 and port 2 then gets 1 from the copy.
void ui_joystick_swap() {
    const auto before = joystick.device;
    resources_set_value("JoyDevice1", before[2]);
    resources_set_value("JoyDevice2", before[1]);
}
