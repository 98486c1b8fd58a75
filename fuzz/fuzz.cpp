#include "fuzz.h"

#include "support/scratch.h"
#include "support/test_audio.h"
#include "support/test_machine.h"

void fuzz_start_machine(const std::vector<std::string>& options) {
    test_machine_start(options);
}

std::string fuzz_write_input(const std::string& name, std::span<const uint8_t> data) {
    return write_file(name, data);
}

void fuzz_run_frames(int frames) {
    test_machine_run_frames(frames);
    // The test host's sound card keeps every sample that it has played. No target looks at them,
    // and over a long session they would fill the memory.
    test_audio.played.clear();
}
