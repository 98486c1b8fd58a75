// A damaged PSID tune: read, then played for some frames by the driver that every reset installs in
// PSID mode.

#include "c64/machine.h"
#include "fuzz.h"
#include "machine/psid.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_start_machine({"-psid", "-sounddev", "dummy"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz_write_input("tune.sid", fuzz_input(data, size));
    if (!psid_load_file(path))
        return 0;
    machine_powerup();
    fuzz_run_frames(5);
    return 0;
}
