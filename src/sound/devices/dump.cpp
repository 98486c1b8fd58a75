/*
 * Logs SID stores and engine states as text. The callbacks share `file` and use it unchecked, so
 * dump_init must have succeeded first.
 */
#include "sound/device.h"
#include "sound/devices/devices.h"
#include "sound/devices/sound_file.h"

#include <utility>

namespace {

file_ptr file;

bool dump_init(const std::string& argument, sound_format_t& /*format*/) {
    file = sound_file_create(argument, "yarlsnd.sid");
    return file != nullptr;
}

bool dump_store(uint8_t reg, uint8_t value, clk_t cycles) {
    // After 100 cycles, storing 15 in register 24 gives "100 24 15".
    return std::fprintf(file.get(), "%u %d %d\n", cycles, reg, value) >= 0;
}

bool dump_flush(const std::string& engine_state) {
    // Flushing makes a failed write show in this frame.
    return std::fputs(engine_state.c_str(), file.get()) >= 0 && std::fflush(file.get()) == 0;
}

void dump_close() {
    sound_file_close(std::move(file));
}

} // namespace

void sound_init_dump_device() {
    sound_register_device({.name = "dump",
                           .init = dump_init,
                           .write = [](std::span<const int16_t>) { return true; },
                           .dump = dump_store,
                           .flush = dump_flush,
                           .close = dump_close});
}
