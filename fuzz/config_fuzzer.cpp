// A damaged configuration file, read into the settings of the whole machine and written back.

#include "fuzz.h"
#include "services/resources.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace {

/// The sound device writes to the file that this names, anywhere: no place for a fuzzer.
bool names_an_output_file(std::span<const uint8_t> input) {
    std::string text(input.begin(), input.end());
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text.find("sounddevicearg") != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_start_machine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (names_an_output_file(fuzz_input(data, size)))
        return 0;
    const std::string path = fuzz_write_input("yarl.ini", fuzz_input(data, size));
    resources_load(path);
    resources_save(path);
    resources_set_defaults();
    return 0;
}
