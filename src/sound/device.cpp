/*
 * Holds the registered sound devices in order of registration.
 */
#include "sound/device.h"

#include <deque>
#include <utility>

namespace {

// Adding to a deque's end leaves pointers from sound_find_device valid.
std::deque<sound_device_t> devices;

} // namespace

void sound_register_device(sound_device_t device) {
    devices.push_back(std::move(device));
}

const sound_device_t* sound_find_device(const std::string& name) {
    for (const sound_device_t& device : devices) {
        if (name.empty() || device.name == name)
            return &device;
    }
    return nullptr;
}
