/*
 * Compares the exact results of character conversion, number parsing, formatting and logging with
 * fixed texts. The tests of memory exhaustion and of the log redirect the log first and then read
 * back all that was written since. The others only call functions and look at what they return or
 * leave in their arguments.
 */
#include <gmock/gmock.h>

#include "services/charset.h"
#include "services/log.h"
#include "services/util.h"
#include "support/scratch.h"

// Lets an impossible allocation fail under AddressSanitizer as it does without.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}

TEST(Charset, ConvertsBothWays) {
    using enum charset_conversion_t;
    EXPECT_EQ(charset_convert_string("hello, W~[_`{@", to_petscii),
              "HELLO, \xD7\xFF\x7B\x7F\x40\x5B@");
    // The control codes tell the two conversions apart: 0x05 becomes a dot in the first and the
    // letter E in the second, and the carriage return a newline or an M. 0xC1 and 0x61 both give
    // A.
    const char* petscii = "HI\r\x05\x93\xA0\xC1\xC0\x61\x60\x5B\xDB\xFF\xE1";
    EXPECT_EQ(charset_convert_string(petscii, to_ascii), "hi\n.. A@A`{[~.");
    EXPECT_EQ(charset_convert_string(petscii, to_ascii_control_letters), "hiME. A@A`{[~.");
}

TEST(Charset, NamesWhatCannotBePrinted) {
    EXPECT_EQ(charset_ctrl_code_name(true, 0x93), "(clr)");
    EXPECT_EQ(charset_ctrl_code_name(true, 0x8F), "($8f)");
    EXPECT_EQ(charset_graphic_code_name(0xC0), "(SHIFT-*)");
    EXPECT_EQ(charset_graphic_code_name(0xDC), "(CBM--)");
    EXPECT_EQ(charset_graphic_code_name(0xDF), "(CBM-*)");
    EXPECT_FALSE(charset_graphic_code_name('A'));
}

TEST(Util, ReadsNumbersInAnyBase) {
    // A blank may follow the sign but not precede it. A failed read leaves the text as it was, and
    // a value too large for 32 bits keeps its low ones, so hexadecimal 100000001 gives 1.
    const struct {
        std::string_view text;
        int base;
        std::optional<int> value;
        std::string_view rest;
    } cases[] = {
        {"fF", 16, 255, ""}, {"- 12", 10, -12, ""},  {"12z", 10, 12, "z"},
        {"z", 10, {}, "z"},  {" -5", 10, {}, " -5"}, {"100000001", 16, 1, ""},
    };
    for (auto c : cases) {
        EXPECT_EQ(util_string_to_long(c.text, c.base), c.value);
        EXPECT_EQ(c.text, c.rest);
    }
}

TEST(Util, FormatsTextsOfAnyLength) {
    const std::string long_text(5000, 'x');
    EXPECT_EQ(util_format("%s", ""), "");
    EXPECT_EQ(util_format("$%04x %s", 0xc000, ".start"), "$c000 .start");
    EXPECT_EQ(util_format("<%s>", long_text.c_str()), "<" + long_text + ">");
    // Either side of the longest text that is formatted only once, with its terminating zero.
    for (const size_t length : {254, 255, 256, 257}) {
        // Two characters are left for the angle brackets, so that a length of 256 means 254
        // letters and a result of exactly 256.
        const std::string text(length - 2, 'y');
        EXPECT_EQ(util_format("<%s>", text.c_str()), "<" + text + ">") << length;
    }
}

TEST(Util, ExhaustedMemoryEndsTheProgram) {
    capture_log();
    EXPECT_EXIT(util_malloc(size_t{1} << 60), testing::ExitedWithCode(255), "");
    EXPECT_EQ(log_text(),
              "Error: Virtual memory exhausted: cannot allocate 1152921504606846976 bytes.\n");
}

TEST(Log, LinesCarryNameAndLevelAndNumberedWarningsComeOnce) {
    log_info(LOG_DEFAULT, "too early");
    capture_log();
    log_warning(log_open("C64"), "a %d", 1);
    log_error(LOG_DEFAULT, "b");
    log_info(log_open(""), "c");
    log_info(LOG_ERR, "nowhere");
    warn_t channel{"SID"};
    // Number 5 is remembered and warned of once until the reset, but 200 is not remembered and
    // appears both times.
    for (const int number : {5, 5, 200, 200})
        warn(channel, number, "%d", number);
    warn_reset(channel);
    warn(channel, 5, "again");
    EXPECT_EQ(log_text(), "C64: Warning: a 1\nError: b\nc\nSID: Warning: 5\nSID: Warning: 200\n"
                          "SID: Warning: 200\nSID: Warning: again\n");
}
