// Random 6502 code let loose on the whole machine: every chip of the I/O area, the REU, the sound,
// and a true drive on the serial bus.

#include "fuzz.h"
#include "machine/maincpu.h"
#include "machine/memory.h"
#include "support/disk_images.h"
#include "support/test_drive.h"

#include <algorithm>

namespace {

constexpr uint16_t code_start = 0x0800;
constexpr size_t longest_code = 0x8000;
constexpr uint8_t port_directions = 0x2F;
constexpr uint8_t all_roms_and_io = 0x37;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string disk = make_disk("cpu.d64", {{"FILE", {0x01, 0x08, 1, 2, 3}}});
    fuzz_start_machine(test_drive_options({"-reu", "-sound", "-sounddev", "dummy", "-8", disk}));
    fuzz_run_frames(10);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mem_store(0, port_directions);
    mem_store(1, all_roms_and_io);
    std::copy_n(data, std::min(size, longest_code), &mem_ram[code_start]);
    maincpu_regs.pc = code_start;
    fuzz_run_frames(2);
    return 0;
}
