/*
 * Creates, fills and closes the output file for the devices that write one.
 */
#include "sound/devices/sound_file.h"

#include "services/bytes.h"
#include "services/log.h"

#include <utility>
#include <vector>

file_ptr sound_file_create(const std::string& argument, const char* default_name) {
    return util_file_open(argument.empty() ? default_name : argument, "wb");
}

bool sound_file_write(FILE* file, std::span<const int16_t> samples) {
    std::vector<uint8_t> bytes(samples.size_bytes());
    // Sample i takes bytes 2i and 2i + 1, so -2 becomes FE FF.
    for (size_t i = 0; i < samples.size(); ++i)
        put_le16(bytes, 2 * i, u16(samples[i]));
    return util_file_write(file, bytes);
}

void sound_file_close(file_ptr file, bool complete) {
    // Closing comes first in the condition, so it happens for incomplete files too.
    if (!util_file_close(std::move(file)) || !complete)
        log_error(LOG_DEFAULT, "Audio: write to sounddevice failed.");
}
