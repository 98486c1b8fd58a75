/*
 * Checks the settings from three sides: direct access by name, command line options, and the files
 * they are saved to and loaded from. The fixture registers three resources bound to its own
 * members, so a value that went through the code under test can be read back from sound, rate and
 * rom. Paths lie in the scratch folder, where home/yarl.ini is the settings file and home/yarl.in~
 * its backup.
 */
#include <gmock/gmock.h>

#include <filesystem>

#include "host/platform.h"
#include "services/cmdline.h"
#include "services/resources.h"
#include "services/romset.h"
#include "support/scratch.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class Settings : public testing::Test {
protected:
    void SetUp() override {
        capture_log();
        platform_startup(scratch_path("home/yarl"));
        resources_init("C64");
        // Assigns positive values alone; the assignment is then nonzero and makes the result true.
        // For 0 or less, rate keeps its value and the setter refuses.
        const auto set_rate = [this](int value) { return value > 0 && (rate = value); };
        // Clears its target before reading value. Were value a reference to rom itself, the text
        // would be lost, so this setter reveals whether the caller passes a copy.
        const auto set_rom = [this](const std::string& value) {
            rom.clear();
            rom += value;
            return true;
        };
        ASSERT_TRUE(resources_register({{"Sound", 0, sound},
                                        {"Rate", 8000, rate, set_rate},
                                        {"Rom", "kernal", rom, set_rom}}));
        resources_set_defaults();
        ASSERT_TRUE(cmdline_register_options({
            cmdline_set("-sound", "Sound", 1, ""),
            cmdline_set("+sound", "Sound", 0, ""),
            cmdline_set_from("-soundrate", "<value>", "Rate", ""),
            cmdline_set("-mute", "Rate", 0, ""),
        }));
    }

    int sound = -1;
    int rate = -1;
    std::string rom;
};

using words_t = std::vector<std::string>;

} // namespace

TEST_F(Settings, ValuesGoThroughTheSetterByAnyCaseOfTheName) {
    // Leading blanks and text after the number are ignored, giving 12, but at least one digit is
    // needed. The two refused calls leave the 12 in place.
    EXPECT_TRUE(resources_set_value_string("RATE", " 12x"));
    EXPECT_FALSE(resources_set_value_string("Rate", "x"));
    EXPECT_FALSE(resources_set_value("Rate", "text"));
    EXPECT_EQ(rate, 12);
    // Passes the variable the resource is bound to, the case in which set_rom would wipe its own
    // argument.
    EXPECT_TRUE(resources_set_value("Rom", rom));
    EXPECT_EQ(resources_get_string("rom"), "kernal");
    sound = 5;
    EXPECT_TRUE(resources_toggle("Sound"));
    // Any nonzero value toggles to 0, not just 1.
    EXPECT_EQ(sound, 0);
    // Names that differ in case alone count as the same resource, so this is a duplicate.
    EXPECT_FALSE(resources_register({{"SOUND", 0, sound}}));
    EXPECT_FALSE(resources_set_value("Nope", 1));
    EXPECT_EQ(log_text(), "Warning: Trying to assign value to unknown resource `Nope'.\n");
}

TEST_F(Settings, LoadingAppliesOnlyTheValidLinesOfTheFirstOwnSection) {
    using enum resources_load_result_t;
    // In the first file Sound=2 stands before the section and Sound=3 in a second one, so 1
    // remains; just the outer quotes of the text are removed, and a lone quote is kept. Names
    // ignore case but the section header does not. "Sound = 1" sets nothing, yet the result is ok.
    // Refused lines give invalid_lines, while the valid ones around them still apply.
    const struct {
        const char* file;
        resources_load_result_t result;
        int sound;
        const char* rom;
    } cases[] = {
        {"Sound=2\n[C64]\r\n\n  sound=1 \r\nRom=\"a\"b\"\n[C64]\nSound=3\n", ok, 1, "a\"b"},
        {"[C64]\nSound = 1\nRom=\"\n", ok, 0, "\""},
        {"[c64]\nSound=1\n", no_section, 0, "kernal"},
        {"[C64]\nRate=0\nRom=\n", invalid_lines, 0, ""},
        {"[X]\n[C64]\n\njunk\nSound=1", invalid_lines, 1, "kernal"},
    };
    EXPECT_EQ(resources_load(), cannot_open);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        resources_set_defaults();
        write_text("home/yarl.ini", c.file);
        EXPECT_EQ(resources_load(), c.result);
        EXPECT_EQ(sound, c.sound);
        EXPECT_EQ(rom, c.rom);
    }
    EXPECT_THAT(log_text(), HasSubstr(" at line 4."));
}

TEST_F(Settings, SavingKeepsOtherSectionsAndABackupAndLoadsBackEqual) {
    const std::string before = "[PET]\nLong=" + std::string(2000, 'x') + "\n\n";
    const std::string old = before + "[C64]\nGone=1\n[VIC20]\nB=2\n";
    write_text("home/yarl.ini", old);
    sound = 1;
    rom = " my \"rom\" ";
    ASSERT_EQ(resources_save(), resources_save_result_t::ok);
    // The section is replaced where it stood, so Gone disappears while its neighbours keep their
    // text, even a line of 2000 characters. The added outer quotes preserve the blanks at both
    // ends of the text.
    EXPECT_EQ(read_text("home/yarl.ini"),
              before + "[C64]\nSound=1\nRate=8000\nRom=\" my \"rom\" \"\n[VIC20]\nB=2\n");
    EXPECT_EQ(read_text("home/yarl.in~"), old);

    resources_set_defaults();
    EXPECT_EQ(resources_load(), resources_load_result_t::ok);
    EXPECT_EQ(sound, 1);
    EXPECT_EQ(rom, " my \"rom\" ");
}

TEST_F(Settings, AFailedSaveLosesNothing) {
    write_text("home/yarl.in~", "older");
    // There is no settings file to back up yet, so this save leaves "older" in the backup.
    EXPECT_EQ(resources_save(), resources_save_result_t::ok);
    write_text("home/yarl.ini", "old");
    {
        const full_disk_t full(10);
        EXPECT_EQ(resources_save(), resources_save_result_t::cannot_write);
    }
    EXPECT_EQ(read_text("home/yarl.in~"), "older");

    std::filesystem::remove(scratch_path("home/yarl.in~"));
    // A folder with a file in it occupies the backup's name, so the old file cannot be moved
    // there. The save has to stop without touching yarl.ini and without leaving a temporary file.
    write_text("home/yarl.in~/in the way", "");
    EXPECT_EQ(resources_save(), resources_save_result_t::cannot_write);
    EXPECT_EQ(read_text("home/yarl.ini"), "old");
    EXPECT_THAT(*platform_scan_directory(scratch_path("home")),
                ElementsAre(".", "..", "yarl.ini", "yarl.in~"));
}

TEST_F(Settings, AReadOnlyFolderRefusesTheSaveAndKeepsTheOldFile) {
    write_text("home/yarl.ini", "old");
    {
        const read_only_folder_t folder("home");
        EXPECT_EQ(resources_save(), resources_save_result_t::cannot_write);
    }
    EXPECT_EQ(read_text("home/yarl.ini"), "old");
    EXPECT_THAT(*platform_scan_directory(scratch_path("home")), ElementsAre(".", "..", "yarl.ini"));
}

TEST_F(Settings, OptionsMayBeAbbreviatedAndEndAtTheFirstOtherWord) {
    // The full name -sound wins although it also begins -soundrate. Parsing ends at "file", so the
    // +sound behind it is returned and has no effect.
    EXPECT_EQ(cmdline_parse(words_t{"-sound", "-soundr", "22050", "file", "+sound"}),
              (words_t{"file", "+sound"}));
    EXPECT_EQ(sound, 1);
    EXPECT_EQ(rate, 22050);
    // --help is consumed and ends the options: -sound comes back unparsed and sound stays 0.
    EXPECT_EQ(cmdline_parse(words_t{"+s", "--help", "-sound"}), words_t{"-sound"});
    EXPECT_EQ(sound, 0);
}

TEST_F(Settings, EachBadOptionHasItsMessage) {
    // An option that takes a value takes the next word even if it starts with a minus, so -1
    // reaches set_rate and is refused there. Messages name the full option once the abbreviation
    // is resolved.
    const std::pair<words_t, const char*> cases[] = {
        {{"-"}, "Invalid option `-'.\n"},
        {{"-loud"}, "Unknown option `-loud'.\n"},
        {{"-soun"}, "Option `-soun' is ambiguous.\n"},
        {{"-soundr"}, "Option `-soundrate' requires a parameter.\n"},
        {{"-soundr", "-1"}, "Argument `-1' not valid for option `-soundrate'.\n"},
        {{"-m"}, "Option `-mute' not valid.\n"},
    };
    for (const auto& [words, message] : cases) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(cmdline_parse(words));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), message);
    }
}

TEST_F(Settings, RomSetsComeBackFromTheirFilesAndArchives) {
    const words_t names{"Rom", "Sound"};
    romset_archive_t archive;
    rom = "fast";
    // The item holds the values of this moment, so the later return to the defaults does not
    // change it.
    romset_archive_item_create(archive, "speeder", names);
    ASSERT_TRUE(romset_dump(scratch_path("one"), names));
    ASSERT_TRUE(romset_archive_save(archive, scratch_path("many")));
    EXPECT_EQ(read_text("many"), "speeder\n{\n\tRom=\"fast\"\n\tSound=0\n}\n");

    resources_set_defaults();
    EXPECT_EQ(romset_load(scratch_path("one")), romset_load_result_t::ok);
    EXPECT_EQ(rom, "fast");

    write_text("many", "# sets\n\nspeeder\n {\n\tNope=1\n\tRom=\"new\"\n}\nplain\n{\n}\n");
    // The existing speeder is replaced rather than added again, and plain is new, which makes two
    // sets. The unknown Nope does not fail the load.
    EXPECT_TRUE(romset_archive_load(archive, scratch_path("many"), true));
    EXPECT_EQ(rom, "new");
    EXPECT_EQ(archive.size(), 2u);
    // The closing brace is absent, which is noticed one line past the third and last.
    EXPECT_FALSE(romset_archive_load(archive, write_text("many", "a\n{\nRom=x\n"), false));
    EXPECT_THAT(log_text(), HasSubstr("Parse error at line 4"));
}
