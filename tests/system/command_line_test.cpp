// The real program's answers to its command line, before it starts a machine.

#include "support/scratch.h"
#include "system/desktop.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using testing::HasSubstr;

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
        std::vector<std::string> command{install_program()};
        command.insert(command.end(), c.words.begin(), c.words.end());
        child_t yarl(command);
        EXPECT_EQ(yarl.wait(), 255) << c.message;
        EXPECT_EQ(yarl.errors(), c.message);
    }
}

} // namespace
