/*
 * Registers two devices that accept and drop all samples; having no `bufferstatus`, neither is a
 * real-time device.
 */
#include "sound/device.h"
#include "sound/devices/devices.h"

namespace {

bool drop_samples(std::span<const int16_t> /*samples*/) {
    return true;
}

} // namespace

void sound_init_dummy_device() {
    sound_register_device({.name = "dummy", .write = drop_samples});
}

void sound_init_speed_device() {
    sound_register_device({.name = "speed", .write = drop_samples});
}
