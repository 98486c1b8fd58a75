/*
 * Checks how a ROM is found by name along a list of folders and how its bytes are fitted into a
 * buffer, using a scratch tree in which the program lies in `program` and the current folder is
 * `here`.
 */
#include "services/sysfile.h"

#include <gmock/gmock.h>

#include <filesystem>

#include "host/platform.h"
#include "services/resources.h"
#include "services/util.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

class Sysfile : public testing::Test {
protected:
    void SetUp() override {
        platform_startup(scratch_path("program/yarl"));
        fs::create_directory(scratch_path("here"));
        fs::current_path(scratch_path("here"));
        sysfile_init("C64");
        sysfile_init_resources();
        resources_set_defaults();
    }
};

} // namespace

TEST_F(Sysfile, TheUsersRomsWinOverTheProgramsAndTheFreeOnes) {
    EXPECT_THAT(*sysfile_locate("kernal"), testing::HasSubstr("open-roms"));
    fs::create_directories("C64/kernal"); // A folder never passes for a file.
    // Written from the last folder searched to the first and not removed, so each new file has to
    // win over those before it.
    for (const char* name : {"program/DRIVES/kernal", "program/C64/kernal", "here/DRIVES/kernal"}) {
        const std::string nearer = write_text(name, "");
        EXPECT_EQ(sysfile_locate("kernal"), nearer);
    }
    EXPECT_EQ(sysfile_locate("x/../DRIVES//kernal"), scratch_path("here/DRIVES/kernal"));
    EXPECT_FALSE(sysfile_locate("./kernal"));
}

TEST_F(Sysfile, AbsoluteFoldersAreSearchedEvenIfTheCurrentOneIsGone) {
    const std::string rom = write_text("roms/mine", "");
    fs::remove(scratch_path("here"));
    EXPECT_TRUE(resources_set_value("Directory", "$$;" + scratch_path("roms")));
    EXPECT_EQ(sysfile_locate("mine"), rom);
}

TEST_F(Sysfile, ImagesOfTheWrongSizeAreFittedOrRefused) {
    // A file needs at least 2 bytes. A short one goes to the end of the buffer, `ab` giving
    // `..ab`. Of 6 bytes for a buffer of 4 the first two are dropped, giving `cdef`, while of 5 or
    // 7 the first four are kept.
    const struct {
        const char* file;
        std::optional<size_t> size;
        const char* buffer;
    } cases[] = {
        {"a", {}, "...."},    {"ab", 2, "..ab"},     {"abcd", 4, "abcd"},
        {"abcde", 4, "abcd"}, {"abcdef", 4, "cdef"}, {"abcdefg", 4, "abcd"},
    };
    for (const auto& c : cases) {
        bytes_t buffer(4, '.');
        EXPECT_EQ(sysfile_load(write_text("rom", c.file), buffer, 2), c.size) << c.file;
        EXPECT_EQ(util_as_text(buffer), c.buffer);
    }
}
