#include "support/scratch.h"
#include "system/desktop.h"

#include <gmock/gmock.h>

#include <csignal>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing::HasSubstr;

std::pair<int, int> picture_size(const desktop_t& desktop) {
    const rect_t picture = desktop.picture();
    return {picture.width, picture.height};
}

/// Alt+X, and Yes to the question: the program ends in order, with status 0.
void quit_through_the_menu(const desktop_t& desktop, child_t& yarl) {
    desktop.press({"alt+x"});
    desktop.press({"alt+y"}, "^YARL$");
    EXPECT_EQ(yarl.wait(), 0) << yarl.errors();
}

TEST(Window, BootsTakesKeysAndEndsWhenTheUserSaysYes) {
    const desktop_t desktop;
    child_t yarl = desktop.start_program();
    ASSERT_TRUE(desktop.wait_for_screen("READY.")) << desktop.screen() << yarl.errors();
    EXPECT_EQ(picture_size(desktop), std::pair(384, 271));

    // The question's default is No, and the machine runs on. Its @ is next to P.
    desktop.press({"y"});
    ASSERT_TRUE(desktop.wait_for_screen("\nY")) << desktop.screen();
    desktop.press({"alt+x"});
    desktop.press({"Return"}, "^YARL$");
    ASSERT_TRUE(eventually([&] { return !desktop.find_window("^YARL$"); }));
    desktop.press({"bracketleft"});
    ASSERT_TRUE(desktop.wait_for_screen("\nY@")) << desktop.screen();

    quit_through_the_menu(desktop, yarl);
    EXPECT_THAT(read_text("yarl.log"), HasSubstr("\nExiting...\n"));
}

TEST(Window, AQuickSnapshotTakesTheMachineBackAndTheMonitorReadsItsInput) {
    const desktop_t desktop;
    child_t yarl = desktop.start_program({}, write_text("monitor input", "f 0400 0427 01\n"));
    ASSERT_TRUE(desktop.wait_for_screen("READY.")) << desktop.screen() << yarl.errors();
    desktop.press({"a", "b"});
    ASSERT_TRUE(desktop.wait_for_screen("\nAB")) << desktop.screen();
    desktop.press({"ctrl+alt+s"});
    ASSERT_TRUE(
        eventually([] { return std::filesystem::exists(scratch_path("C64/quicksnap0.ysf")); }));
    desktop.press({"c", "d"});
    ASSERT_TRUE(desktop.wait_for_screen("\nABCD")) << desktop.screen();

    // Not a fresh start: what was typed before the snapshot is back, and the machine runs on.
    desktop.press({"ctrl+alt+l"});
    ASSERT_TRUE(eventually([&] {
        const std::string text = desktop.screen();
        return text.find("\nAB") != std::string::npos && text.find("\nABC") == std::string::npos;
    })) << desktop.screen();
    desktop.press({"e"});
    ASSERT_TRUE(desktop.wait_for_screen("\nABE")) << desktop.screen();

    // The monitor fills the top line with A, and lets the machine show it once its input ends.
    desktop.press({"alt+m"});
    ASSERT_TRUE(desktop.wait_for_screen(std::string(40, 'A') + "\n")) << desktop.screen();
    EXPECT_THAT(yarl.output(), HasSubstr("** Monitor"));

    quit_through_the_menu(desktop, yarl);
}

TEST(RealTime, TheWindowRunsAtTheTrueSpeedUntilItIsTerminated) {
    const desktop_t desktop;
    child_t yarl = desktop.start_program();
    desktop.wait_for_window(" at 100% speed, 50 fps$");
    yarl.send_signal(SIGTERM);
    EXPECT_EQ(yarl.wait(), 255) << yarl.errors();
    EXPECT_THAT(read_text("yarl.log"), HasSubstr("Received signal 15.\n\nExiting...\n"));
}

TEST(Window, DoubleSizeIsReachedThroughTheMenuAndASignalEndsAnOpenDialog) {
    write_text("yarl.ini", "[C64]\nDoubleScan=1\n");
    const desktop_t desktop;
    child_t yarl = desktop.start_program();
    ASSERT_TRUE(desktop.wait_for_screen("READY.")) << desktop.screen() << yarl.errors();
    desktop.press({"alt+o", "d"});
    EXPECT_TRUE(eventually([&] { return picture_size(desktop) == std::pair(768, 542); }))
        << testing::PrintToString(picture_size(desktop));
    EXPECT_TRUE(desktop.wait_for_screen("READY.")) << desktop.screen();

    desktop.press({"alt+8"});
    desktop.wait_for_window("^Attach disk image$");
    yarl.send_signal(SIGINT);
    EXPECT_EQ(yarl.wait(), 255) << yarl.errors();
    EXPECT_THAT(read_text("yarl.log"), HasSubstr("Received signal 2.\n\nExiting...\n"));
}

/// Types POKE54275,value and Return: a store to the SID, which the dump file shows.
std::vector<std::string> typed_poke(const std::string& value) {
    std::vector<std::string> keys{"p", "o", "k", "e", "5", "4", "2", "7", "5", "comma"};
    for (const char digit : value)
        keys.emplace_back(1, digit);
    keys.emplace_back("Return");
    return keys;
}

bool sid_was_given(const std::string& value) {
    return eventually([&] {
        return std::filesystem::exists(scratch_path("sid.txt")) &&
               read_text("sid.txt").find(" 3 " + value + "\n") != std::string::npos;
    });
}

TEST(Window, KeysReachTheMachineAtOnceAfterAMenuOrADialogIsLeftWithEsc) {
    const desktop_t desktop;
    child_t yarl = desktop.start_program({"-sound", "-sounddev", "dump", "-soundarg", "sid.txt"});
    ASSERT_TRUE(desktop.wait_for_screen("READY.")) << desktop.screen() << yarl.errors();

    std::vector<std::string> keys = typed_poke("90");
    keys.insert(keys.begin(), {"alt+o", "Escape"});
    desktop.press(keys);
    EXPECT_TRUE(sid_was_given("90")) << desktop.screen();

    // Once the dialog has gone, the keys are typed into whatever has the keyboard then. (Keys
    // typed while the desktop is still taking the keyboard from the vanished dialog go nowhere.)
    desktop.press({"alt+8"});
    desktop.press({"Escape"}, "^Attach disk image$");
    const std::string main_window = desktop.wait_for_window("^YARL: ");
    EXPECT_TRUE(eventually([&] {
        return !desktop.find_window("^Attach disk image$") &&
               desktop.xdotool({"getwindowfocus"}) == main_window + "\n";
    }));
    keys = typed_poke("91");
    keys.insert(keys.begin(), "key");
    desktop.xdotool(keys);
    EXPECT_TRUE(sid_was_given("91")) << desktop.screen();

    quit_through_the_menu(desktop, yarl);
}

TEST(Window, StartedWithoutInputTheMonitorTalksThroughAWindowOfItsOwn) {
    const desktop_t desktop;
    child_t yarl = desktop.start_program();
    ASSERT_TRUE(desktop.wait_for_screen("READY.")) << desktop.screen() << yarl.errors();
    const std::string monitor = "^YARL Monitor$";

    // While the window is open the machine's window takes no keys. Once it has gone they reach
    // the machine again.
    desktop.press({"alt+m"});
    desktop.wait_for_window(monitor);
    desktop.press({"z"});
    desktop.press({"x", "Return"}, monitor);
    ASSERT_TRUE(eventually([&] { return !desktop.find_window(monitor); }));
    desktop.press({"a"});
    ASSERT_TRUE(desktop.wait_for_screen("\nA")) << desktop.screen();

    // The window manager closes a window as the user asks it to, and gives back the picture as
    // it was when it ends.
    {
        const child_t window_manager = desktop.start_window_manager();
        ASSERT_TRUE(eventually([&] { return desktop.has_window_manager(); }))
            << window_manager.errors();
        desktop.press({"alt+m"});
        desktop.press({"alt+F4"}, monitor);
        ASSERT_TRUE(eventually([&] { return !desktop.find_window(monitor); }));
    }
    ASSERT_TRUE(eventually([&] { return !desktop.has_window_manager(); }));
    desktop.press({"b"});
    ASSERT_TRUE(desktop.wait_for_screen("\nAB")) << desktop.screen();

    desktop.press({"alt+m"});
    desktop.press({"q", "u", "i", "t", "Return"}, monitor);
    EXPECT_EQ(yarl.wait(), 0) << yarl.errors();
    EXPECT_THAT(yarl.output(), testing::Not(HasSubstr("Monitor")));
}

TEST(Window, TheMonitorReadsAPipeAndOpensNoWindow) {
    const std::string pipe = scratch_path("monitor pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const desktop_t desktop;
    child_t yarl = desktop.start_program({}, pipe);
    const int input = open(pipe.c_str(), O_WRONLY);
    ASSERT_TRUE(desktop.wait_for_screen("READY.")) << desktop.screen() << yarl.errors();

    // The pipe stays open, so the monitor waits for more until it reads x.
    desktop.press({"alt+m"});
    const std::string lines = "f 0400 0427 01\nx\n";
    ASSERT_EQ(write(input, lines.data(), lines.size()), lines.size());
    ASSERT_TRUE(desktop.wait_for_screen(std::string(40, 'A') + "\n")) << desktop.screen();
    EXPECT_FALSE(desktop.find_window("^YARL Monitor$"));
    EXPECT_THAT(yarl.output(), HasSubstr("** Monitor"));
    close(input);

    quit_through_the_menu(desktop, yarl);
}

TEST(Window, OnlyConsoleModeRunsWithoutADisplay) {
    write_text("yarl.ini", "[C64]\n");
    child_t windowed({install_program()});
    EXPECT_EQ(windowed.wait(), 255);
    EXPECT_EQ(windowed.errors(), "Cannot open a display; use -console to run without one.\n");

    // The growing sound file shows that the machine runs.
    child_t console({install_program(), "-console", "-sound", "-sounddev", "fs"});
    EXPECT_TRUE(eventually([] {
        std::error_code missing;
        return std::filesystem::file_size(scratch_path("yarlsnd.raw"), missing) > 0 && !missing;
    }));
    console.send_signal(SIGTERM);
    EXPECT_EQ(console.wait(), 255);
    EXPECT_THAT(read_text("yarl.log"), HasSubstr("Received signal 15."));
    EXPECT_EQ(console.errors(), "");
}

} // namespace
