// The real program without its ROMs.

#include "host/platform.h"
#include "support/build_paths.h"
#include "support/scratch.h"

#include <gmock/gmock.h>

#include <array>

namespace {

using testing::HasSubstr;

TEST(Rom, AMissingOrShortImageEndsTheProgram) {
    // One byte short of the 4096 that the character ROM takes, and about half of BASIC's 8192, so
    // one file serves both cases.
    const std::string short_file = write_file("short", bytes_t(4095));
    const std::array<std::string, 3> cases[] = {
        {"-kernal", "absent", "kernal"},
        {"-basic", short_file, "basic"},
        {"-chargen", short_file, "character"},
    };
    const std::string log = scratch_path("log");
    // Each case looks for its own kind and name, so a message left in the shared log cannot pass
    // for the next one.
    for (const auto& [option, name, kind] : cases) {
        const int status =
            platform_spawn({build_dir() + "/yarl", "-console", "-logfile", log, option, name});
        EXPECT_EQ(status, 255);
        EXPECT_THAT(read_text(log),
                    HasSubstr("C64MEM: Error: Couldn't load " + kind + " ROM `" + name + "'."));
    }
}

} // namespace
