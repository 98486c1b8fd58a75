/*
 * Writes bare samples to a file held in `file` from fs_init to fs_close; fs_write needs it open.
 */
#include "sound/device.h"
#include "sound/devices/devices.h"
#include "sound/devices/sound_file.h"

#include <utility>

namespace {

file_ptr file;

bool fs_init(const std::string& argument, sound_format_t& /*format*/) {
    file = sound_file_create(argument, "yarlsnd.raw");
    return file != nullptr;
}

bool fs_write(std::span<const int16_t> samples) {
    return sound_file_write(file.get(), samples);
}

void fs_close() {
    // The move leaves `file` null until the next fs_init.
    sound_file_close(std::move(file));
}

} // namespace

void sound_init_fs_device() {
    sound_register_device({.name = "fs", .init = fs_init, .write = fs_write, .close = fs_close});
}
