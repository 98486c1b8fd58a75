// A damaged disk image on unit 8, worked on by the virtual drive's DOS: the directory, every file,
// a save, and the DOS commands of the input.
//
// Input: a 16-bit length (low byte first), that many bytes of command lines ended by carriage
// returns, then the image.

#include "fuzz.h"
#include "media/attach.h"
#include "media/vdrive/dos.h"
#include "media/vdrive/vdrive.h"
#include "services/bytes.h"

#include <string>
#include <string_view>

namespace {

constexpr int data_channel = 2;
/// No listing or file on any disk is longer, so a read that goes on is a loop.
constexpr int longest_read = 1 << 21;
constexpr size_t longest_script = 1024;

void read_all(vdrive_t& vdrive, int channel) {
    uint8_t byte = 0;
    for (int i = 0; i < longest_read && vdrive_read(vdrive, byte, channel) == 0; ++i) {
    }
}

void read_file(vdrive_t& vdrive, std::string_view name, int channel) {
    if (vdrive_open(vdrive, name, channel) == 0)
        read_all(vdrive, channel);
    vdrive_close(vdrive, channel);
}

void command(vdrive_t& vdrive, std::string_view line) {
    vdrive_open(vdrive, line, command_channel);
    read_all(vdrive, command_channel);
    vdrive_close(vdrive, command_channel);
}

void write_file(vdrive_t& vdrive, std::string_view name, int channel, int length) {
    if (vdrive_open(vdrive, name, channel) == 0) {
        for (int i = 0; i < length; ++i)
            vdrive_write(vdrive, u8(i), channel);
    }
    vdrive_close(vdrive, channel);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_start_machine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const size_t script_length = std::min<size_t>(data[0] | data[1] << 8, longest_script);
    if (size < 2 + script_length)
        return 0;
    const std::string script(data + 2, data + 2 + script_length);
    const std::string path =
        fuzz_write_input("disk.img", fuzz_input(data, size).subspan(2 + script_length));
    if (!file_system_attach_disk(8, path))
        return 0;
    vdrive_t& vdrive = *file_system_get_vdrive(8);

    read_file(vdrive, "$", load_channel);
    read_file(vdrive, "*", load_channel);
    write_file(vdrive, "@0:NEW FILE", save_channel, 3000);
    read_file(vdrive, "NEW FILE", load_channel);
    write_file(vdrive, "DATA,S,W", data_channel, 300);
    read_file(vdrive, "DATA,S,R", data_channel);

    // A buffer for the block commands stays open while the lines run.
    vdrive_open(vdrive, "#", data_channel);
    for (size_t start = 0; start < script.size();) {
        const size_t end = std::min(script.find('\r', start), script.size());
        command(vdrive, std::string_view(script).substr(start, end - start));
        read_all(vdrive, data_channel);
        start = end + 1;
    }
    vdrive_close(vdrive, data_channel);

    read_file(vdrive, "$", load_channel);
    command(vdrive, "V");
    read_file(vdrive, "$", load_channel);
    file_system_detach_disk(8);
    return 0;
}
