// A damaged T64 archive or TAP image: listed, attached, searched for headers and loaded through the
// kernal's tape traps, and played on the deck with the motor running.

#include "fuzz.h"
#include "machine/kernal_variables.h"
#include "machine/memory.h"
#include "media/image_contents.h"
#include "media/tape/datasette.h"
#include "media/tape/tape.h"
#include "services/bytes.h"
#include "services/util.h"
#include "support/test_machine.h"

#include <stdexcept>

namespace {

constexpr uint16_t kernal_find_header = 0xF72F;
constexpr uint16_t kernal_receive_block = 0xF8A1;
constexpr uint16_t tape_buffer = 0x033C;
constexpr uint8_t command_load = 0x0E;
constexpr int headers_to_find = 3;

/// The processor port's data with the cassette motor on and off.
constexpr uint8_t motor_on = 0x17;
constexpr uint8_t motor_off = 0x37;

void call_kernal(uint16_t address, uint8_t x = 0) {
    test_machine_call(util_format("ldx #%d\n jmp $%04x", x, address), 4 * C64_PAL_CYCLES_PER_RFSH);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_start_machine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz_write_input("tape.img", fuzz_input(data, size));
    if (const auto contents = image_contents_read_tape(path))
        image_contents_to_string(*contents);
    if (!tape_attach_image(path))
        return 0;

    try {
        for (int i = 0; i < headers_to_find; ++i) {
            call_kernal(kernal_find_header);
            // Load the file that the header announces, where it says.
            put_le16(mem_ram, kernal_block_start, get_le16(mem_ram, tape_buffer + 1));
            put_le16(mem_ram, kernal_load_end, get_le16(mem_ram, tape_buffer + 3));
            call_kernal(kernal_receive_block, command_load);
        }
    } catch (const std::runtime_error&) {
        // The kernal may wait for a tape that never comes; that is no fault of the emulator.
    }

    mem_store(1, motor_on);
    datasette_control(DATASETTE_CONTROL_START);
    fuzz_run_frames(5);
    datasette_control(DATASETTE_CONTROL_FORWARD);
    fuzz_run_frames(1);
    datasette_control(DATASETTE_CONTROL_REWIND);
    fuzz_run_frames(1);
    datasette_control(DATASETTE_CONTROL_STOP);
    mem_store(1, motor_off);
    tape_detach_image();
    return 0;
}
