// A damaged cartridge image, CRT or raw, plugged in: the machine starts from it, its freeze button
// is pressed, and it is pulled out again.
//
// Input: one byte that picks the kind of cartridge, then the image.

#include "c64/machine.h"
#include "fuzz.h"
#include "machine/cartridge/cartridge.h"

#include <array>

namespace {

constexpr std::array kinds = {
    CARTRIDGE_CRT,           CARTRIDGE_GENERIC_8KB,    CARTRIDGE_GENERIC_16KB,
    CARTRIDGE_ULTIMAX,       CARTRIDGE_SUPER_SNAPSHOT, CARTRIDGE_ATOMIC_POWER,
    CARTRIDGE_ACTION_REPLAY, CARTRIDGE_IEEE488,
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_start_machine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const cartridge_type_t kind = kinds[data[0] % kinds.size()];
    const std::string path = fuzz_write_input("cartridge.img", fuzz_input(data, size).subspan(1));
    if (cartridge_attach_image(kind, path)) {
        machine_powerup();
        fuzz_run_frames(3);
        cartridge_trigger_freeze();
        fuzz_run_frames(2);
    }
    cartridge_detach_image();
    machine_powerup();
    fuzz_run_frames(1);
    return 0;
}
