// A damaged snapshot of the whole machine, with a true drive at work: read, and run on for some
// frames.

#include "fuzz.h"
#include "machine/upcalls.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_start_machine({"-reu", "-sounddev", "dummy"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz_write_input("machine.ysf", fuzz_input(data, size));
    machine_read_snapshot(path);
    fuzz_run_frames(3);
    return 0;
}
