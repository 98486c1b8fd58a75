/*
 * Checks the host layer: where files are looked for, how directories are scanned, how child
 * programs are run and what signals do. Most tests work on real files in the scratch directory and
 * real child processes. The signal test lets child processes die and then reads the log that they
 * wrote through the shared descriptor.
 */
#include "host/platform.h"

#include <gmock/gmock.h>

#include <csignal>

#include "host/signals.h"
#include "services/log.h"
#include "services/run_mode.h"
#include "support/scratch.h"

using testing::ElementsAre;
using testing::ExitedWithCode;
using testing::HasSubstr;

TEST(Platform, FilesLieBesideTheProgramAndTheUsersRomsComeFirst) {
    // The program name ends at the first dot of the file name, while the dot in the directory is
    // left alone.
    platform_startup("/opt/c.64/yarl.emu.bin");
    EXPECT_EQ(platform_program_name(), "yarl");
    EXPECT_EQ(platform_default_resource_file_name(), "/opt/c.64/yarl.ini");
    EXPECT_THAT(platform_default_sysfile_pathlist("C64"),
                testing::StartsWith("C64;DRIVES;/opt/c.64/C64;/opt/c.64/DRIVES;/"));
}

TEST(Platform, ScansAreSorted) {
    for (const char* name : {"d/b", "d/c", "d/a"})
        write_text(name, "");
    EXPECT_THAT(*platform_scan_directory(scratch_path("d")), ElementsAre(".", "..", "a", "b", "c"));
    EXPECT_FALSE(platform_scan_directory(scratch_path("d/a")));
}

TEST(Platform, SpawnPassesEachArgumentAsItIsAndReportsHowTheChildEnded) {
    capture_log();
    // The arguments reach printf without a shell, so $HOME and the quotes arrive unchanged. A
    // child killed by a signal, or one that cannot start, gives -1.
    EXPECT_EQ(platform_spawn({"printf", "[%s]", "a b", "'$HOME';\""}, scratch_path("out")), 0);
    EXPECT_EQ(read_text("out"), "[a b]['$HOME';\"]");
    EXPECT_EQ(platform_spawn({"sh", "-c", "echo oh >&2; exit 3"}, "", scratch_path("err")), 3);
    EXPECT_EQ(read_text("err"), "oh\n");
    EXPECT_EQ(platform_spawn({"sh", "-c", "kill -9 $$"}), -1);
    EXPECT_EQ(platform_spawn({"no-such-program"}), -1);
    EXPECT_EQ(platform_spawn({"true"}, "/no/such"), -1);
    EXPECT_THAT(log_text(), HasSubstr("open(\"/no/such\") failed: No such file or directory."));
}

TEST(Signals, AQuitWaitsForASafePointButACrashSkipsTheExitHandlers) {
    capture_log();
    const auto receive = [](int number) {
        std::atexit([] { log_info(LOG_DEFAULT, "handlers"); });
        platform_setup_signals(false, log_descriptor());
        std::raise(number);
        log_info(LOG_DEFAULT, "went on");
        exit_if_signalled();
    };
    EXPECT_EXIT(receive(SIGTERM), ExitedWithCode(255), "");
    EXPECT_EXIT(receive(SIGSEGV), ExitedWithCode(255), "");
    // SIGTERM is merely noted: the code goes on until exit_if_signalled, which runs the exit
    // handlers. SIGSEGV ends the process inside raise, so neither "went on" nor "handlers" follows
    // it.
    EXPECT_EQ(log_text(), "went on\nReceived signal 15.\nhandlers\nReceived signal 11.\n");
}
