// The real program's answers to its command line, before it starts a machine.

#include "host/platform.h"
#include "support/scratch.h"
#include "support/tape_images.h"
#include "system/desktop.h"

#include <gmock/gmock.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testing::HasSubstr;

// Runs the installed program as a child process for each command line and checks its exit status
// and what it wrote. Each test first puts a `yarl.ini` into the scratch directory, which is the
// child's working directory and home. Error texts are compared as a whole, so one extra line on
// that stream fails a test.
TEST(CommandLine, HelpListsTheOptionsAndEndsNormally) {
    write_text("yarl.ini", "[C64]\n");
    child_t yarl({install_program(), "-help"});
    EXPECT_EQ(yarl.wait(), 0);
    const std::string help = yarl.output();
    EXPECT_TRUE(help.starts_with("\nAvailable command-line options:\n\n")) << help;
    EXPECT_THAT(help, HasSubstr("\n-8 <name>\n\tAttach <name> as a disk image in drive #8\n"));
    EXPECT_THAT(help, HasSubstr("\n+core\n\tDo not produce core dumps\n"));
    EXPECT_EQ(yarl.errors(), "");
}

TEST(CommandLine, AWordThatCannotBeUsedIsNamedAndEndsTheProgramWithAFailure) {
    write_text("yarl.ini", "[C64]\n");
    const std::string parse_failed = "Error parsing command-line options, bailing out.\n";
    const struct {
        std::vector<std::string> words;
        std::string message;
    } cases[] = {
        {{"-s"}, "Option `-s' is ambiguous.\n" + parse_failed},
        {{"-sound", "-8"}, "Option `-8' requires a parameter.\n" + parse_failed},
        {{"-nosuchoption"}, "Unknown option `-nosuchoption'.\n" + parse_failed},
        // Only the first word left over is taken, as the file to start, and only without
        // "-autostart".
        {{"a.d64", "b", "c"}, "Extra arguments on command-line:\n\tb\n\tc\n"},
        {{"-autostart", "a.d64", "b"}, "Extra arguments on command-line:\n\tb\n"},
        {{"--", "-8", "x"}, "Extra arguments on command-line:\n\tx\n"},
    };
    for (const auto& c : cases) {
        // Each case gets a new process with its own stream files, so the errors read below belong
        // to this case alone.
        std::vector<std::string> command{install_program()};
        command.insert(command.end(), c.words.begin(), c.words.end());
        child_t yarl(command);
        EXPECT_EQ(yarl.wait(), 255) << c.message;
        EXPECT_EQ(yarl.errors(), c.message);
    }
}

// An attached tape stays attached until the very end, so only the exit can remove its copy.
TEST(CommandLine, APackedTapeLeavesNoUnpackedCopyBehindAtTheEnd) {
    write_text("yarl.ini", "[C64]\n");
    // The directory starts empty and serves this child alone, so whatever appears in it is the
    // child's.
    std::filesystem::create_directory(scratch_path("tmp"));
    write_file("tape.tap", tap_image(1, bytes_t(100, 0x30)));
    // gzip replaces `tape.tap` with `tape.tap.gz`, so only the packed file is left to attach.
    ASSERT_EQ(platform_spawn({"gzip", scratch_path("tape.tap")}), 0);
    const bytes_t packed = read_file("tape.tap.gz");

    child_t yarl({install_program(), "-console", "-1", "tape.tap.gz"},
                 {"TMPDIR=" + scratch_path("tmp")});
    // The copy must be seen before the signal is sent, or the empty directory at the end would
    // prove nothing.
    ASSERT_TRUE(eventually([] { return !std::filesystem::is_empty(scratch_path("tmp")); }))
        << yarl.errors();
    yarl.send_signal(SIGTERM);
    // 255 shows that the program caught the signal and exited by itself; had SIGTERM killed it,
    // `wait` would return 143.
    EXPECT_EQ(yarl.wait(), 255) << yarl.errors();
    EXPECT_TRUE(std::filesystem::is_empty(scratch_path("tmp")));
    EXPECT_EQ(read_file("tape.tap.gz"), packed);
}

} // namespace
