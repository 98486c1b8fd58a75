/*
 * Writes samples to a WAVE file whose two size fields are filled in last. wav_init writes a header
 * with placeholders, wav_write appends samples and counts their bytes, and wav_close patches the
 * sizes and closes the file. They share `wav`, so one file can be open at a time.
 */
#include "services/bytes.h"
#include "sound/device.h"
#include "sound/devices/devices.h"
#include "sound/devices/sound_file.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr size_t header_size = 44;
constexpr size_t riff_size_offset = 4;
constexpr size_t data_size_offset = 40;

/// The RIFF size counts all that follows it, and must fit 32 bits.
constexpr uint32_t riff_overhead = header_size - 8;
// This is 4294967295 - 36 = 4294967259 bytes.
constexpr uint32_t max_data_size = UINT32_MAX - riff_overhead;

struct {
    file_ptr file;
    uint32_t data_size = 0;
} wav;

/// Makes the header, with "xxxx" for the two sizes that are known only at the end.
std::array<uint8_t, header_size> make_header(uint32_t rate) {
    constexpr uint16_t pcm = 1;
    constexpr uint16_t channels = 1;
    constexpr uint16_t sample_size = sizeof(int16_t);
    constexpr uint32_t format_size = 16;

    std::array<uint8_t, header_size> header{};
    const auto put_text = [&](size_t offset, std::string_view text) {
        std::copy(text.begin(), text.end(), &header[offset]);
    };
    put_text(0, "RIFFxxxxWAVEfmt ");
    put_le32(header, 16, format_size);
    put_le16(header, 20, pcm);
    put_le16(header, 22, channels);
    put_le32(header, 24, rate);
    // Bytes per second; with one channel, 44100 Hz gives 88200.
    put_le32(header, 28, rate * sample_size);
    put_le16(header, 32, sample_size);
    put_le16(header, 34, 8 * sample_size);
    put_text(36, "dataxxxx");
    return header;
}

bool patch_size(size_t offset, uint32_t size) {
    std::array<uint8_t, 4> bytes{};
    put_le32(bytes, 0, size);
    return util_file_write_at(wav.file.get(), offset, bytes);
}

bool wav_init(const std::string& argument, sound_format_t& format) {
    file_ptr file = sound_file_create(argument, "yarlsnd.wav");
    // The flush brings a write error to light while opening can still fail.
    if (!file || !util_file_write(file.get(), make_header(format.rate)) ||
        std::fflush(file.get()) != 0)
        return false;
    // This also sets data_size back to 0 for the new file.
    wav = {.file = std::move(file)};
    return true;
}

bool wav_write(std::span<const int16_t> samples) {
    // data_size never exceeds the limit, so the subtraction cannot wrap.
    if (samples.size_bytes() > max_data_size - wav.data_size ||
        !sound_file_write(wav.file.get(), samples))
        return false;
    wav.data_size += u32(samples.size_bytes());
    return true;
}

void wav_close() {
    // After 1000 samples the sizes are 2036 and 2000.
    const bool patched = patch_size(riff_size_offset, wav.data_size + riff_overhead) &&
                         patch_size(data_size_offset, wav.data_size);
    sound_file_close(std::move(wav.file), patched);
}

} // namespace

void sound_init_wav_device() {
    sound_register_device(
        {.name = "wav", .init = wav_init, .write = wav_write, .close = wav_close});
}
