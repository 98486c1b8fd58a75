/*
 * Takes colour palettes from file to screen. The first two tests pass palette_t values through
 * scratch files and compare text, entries and log messages. The last two start a picture, choose a
 * palette by resource or command-line option, and read the resulting colours from test_window. A
 * new setting shows only in a finished frame, so finish_frame() comes before the pixels are read.
 */
#include "beam.h"

#include "services/resources.h"
#include "support/test_window.h"
#include "video/vicii/colors.h"

#include <gmock/gmock.h>

namespace {

using testing::EndsWith;
using testing::HasSubstr;

TEST(Palette, FilesAreWrittenAndReadBack) {
    capture_log();
    const char* const names[] = {"Night", "Day"};
    palette_t palette = palette_create(names);
    ASSERT_TRUE(palette_set_entry(palette, 1, 0xff, 0x80, 0x01, 0x0f));
    // Two names give entries 0 and 1, so index 2 is out of range.
    EXPECT_FALSE(palette_set_entry(palette, 2, 0, 0, 0, 0));
    ASSERT_TRUE(palette_save(scratch_path("two.ypl"), palette));
    EXPECT_EQ(read_text("two.ypl"),
              "#\n# YARL Palette file\n#\n# Syntax:\n# Red Green Blue Dither\n#\n\n"
              "# Night\n00 00 00 0\n\n# Day\nFF 80 01 F\n\n");

    palette_t loaded = palette_create(names);
    // The name lacks the .ypl ending, and the file must still be found.
    EXPECT_TRUE(palette_load(scratch_path("two"), loaded));
    EXPECT_EQ(loaded, palette);
    EXPECT_FALSE(palette_save(scratch_path("no/folder.ypl"), palette));
}

TEST(Palette, AFaultyFileIsReportedAndChangesNothing) {
    const struct {
        const char* second_entry;
        const char* message;
    } cases[] = {
        {"1 2 3", ", 4: number expected."},          {"1 2 x 4", ", 4: number expected."},
        {"100 2 3 4", ", 4: invalid value."},        {"1 2 3 10", ", 4: invalid value."},
        {"1 -2 3 4", ", 4: invalid value."},         {"1 2 3 4 5", ", 4: garbage at end of line."},
        {"1 2 3 4\n1 2 3 4", ": too many entries."}, {"", ": too few entries."},
    };
    capture_log();
    const char* const names[] = {"Night", "Day"};
    for (const auto& c : cases) {
        const std::string file =
            write_text("bad.ypl", std::string("  # comment\r\n\nff\tFF  ff f\n") + c.second_entry);
        palette_t palette = palette_create(names);
        EXPECT_FALSE(palette_load(file, palette));
        EXPECT_EQ(palette, palette_create(names));
        EXPECT_THAT(log_text(), EndsWith("Error: " + file + c.message + "\n"));
    }
}

TEST(Palette, TheSettingRecoloursTheWindowOrKeepsItsOldValue) {
    start_picture();
    const auto background = [] { return test_window.rgb(100, 100); };
    const uint32_t blue = background();
    EXPECT_GT(lo(blue), 2 * std::max(hi(blue), u8(blue >> 16)));

    EXPECT_FALSE(resources_set_value("PaletteFile", "none"));
    EXPECT_THAT(log_text(), EndsWith("VIC-II: Cannot load palette file `none'.\n"));
    EXPECT_EQ(resources_get_string("PaletteFile"), "default");
    finish_frame();
    EXPECT_EQ(background(), blue);

    // Neighbours in this list must differ in their background. "mono" stands last because the
    // check after the loop needs its grey.
    for (const char* name : {"bright", "soft", "vivid", "green", "mono"}) {
        const uint32_t previous = background();
        EXPECT_TRUE(resources_set_value("PaletteFile", name));
        finish_frame();
        EXPECT_NE(background(), previous) << name;
    }
    // The product copies the low byte into all three channels, as 0x40 into 0x404040, so only a
    // grey passes.
    EXPECT_EQ(background(), lo(background()) * 0x010101U);
}

TEST(Palette, WithoutItsFileStartUpGoesOnInTheDefaultColours) {
    start_picture({"-palette", "none"});
    EXPECT_THAT(log_text(), HasSubstr("VIC-II: Cannot load palette file `none'.\n"
                                      "VIC-II: Error: Cannot load palette.\n"));
    const std::vector<uint32_t> built_in = test_window.pixels;
    ASSERT_TRUE(resources_set_value("PaletteFile", "default"));
    finish_frame();
    EXPECT_EQ(test_window.pixels, built_in);
}

} // namespace
