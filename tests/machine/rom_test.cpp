// Loading, checking and patching the ROM images.

#include "machine/rom.h"
#include "services/resources.h"
#include "services/util.h"
#include "support/test_machine.h"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;

/// An image of that revision whose bytes add up to `sum`, which must be at least 256.
std::string write_kernal(const std::string& name, uint8_t revision, int sum) {
    bytes_t image(0x2000);
    image[0x1F80] = revision;
    // Fills the image from the start with 255 and puts the remainder last: revision 3 with sum
    // 50954 gives 199 bytes of 255 and one of 206. The filling stays well below the revision byte
    // at $1F80, which is $FF80 in the machine.
    for (int i = 0, rest = sum - revision; rest > 0; rest -= image[i++])
        image[i] = static_cast<uint8_t>(std::min(rest, 255));
    return write_file(name, image);
}

/// Loads a kernal and returns what that has logged.
std::string load_kernal(const std::string& file) {
    // The log keeps growing, so its old length marks where the messages of this load begin.
    const size_t old_length = log_text().size();
    EXPECT_TRUE(resources_set_value("KernalName", file));
    return log_text().substr(old_length);
}

TEST(Rom, ANewNameLoadsItsImageOrIsRefused) {
    test_machine_start();
    const std::pair<const char*, uint16_t> roms[] = {
        {"KernalName", 0xFFFF}, {"BasicName", 0xA000}, {"ChargenName", 0xDFFF}};
    const std::string good = scratch_path("good");
    // 4000 bytes fit none of the three ROMs, neither the 4096 of the character ROM nor the 8192 of
    // the others.
    const std::string bad = write_file("bad", bytes_t(4000, 0x22));
    for (const auto& [setting, address] : roms) {
        write_file(good, bytes_t(address == 0xDFFF ? 0x1000 : 0x2000, 0x11));
        EXPECT_TRUE(resources_set_value(setting, good));
        EXPECT_EQ(rom_read(address), 0x11);

        // This mark would be lost if the refused image were copied in, or if setting the unchanged
        // name loaded the file again.
        rom_store(address, 0x33);
        EXPECT_FALSE(resources_set_value(setting, bad));
        EXPECT_EQ(resources_get_string(setting), good);
        EXPECT_TRUE(resources_set_value(setting, good));
        EXPECT_EQ(rom_read(address), 0x33) << "the same name loads nothing";
    }
    // 8192 bytes of $11 add up to $22000; the sum is kept in 16 bits, which leaves $2000.
    EXPECT_THAT(log_text(), HasSubstr("Unknown Basic image `" + good + "'.  Sum: 8192 ($2000)."));
}

TEST(Rom, OnlyAKnownRevisionWithAnotherSumDrawsAWarning) {
    test_machine_start({"-virtualdev"});
    // Revision 3 is known with two sums. Revision 5 is not a known one, so no sum is expected of
    // it and none draws a warning. The last four pair a known revision with a sum that belongs to
    // another.
    const struct {
        uint8_t revision;
        int sum;
        bool known;
    } cases[] = {
        {0, 50955, true},   {3, 50954, true},    {3, 50633, true},  {67, 50955, true},
        {100, 49680, true}, {5, 1234, true},     {0, 50954, false}, {3, 50955, false},
        {67, 49680, false}, {100, 50955, false},
    };
    for (const auto& [revision, sum, known] : cases) {
        // The name differs for each case, since setting the same name again would load nothing.
        const std::string file = write_kernal(util_format("k%d-%d", revision, sum), revision, sum);
        const std::string log = load_kernal(file);
        EXPECT_THAT(log, HasSubstr(util_format("Kernal rev #%d.", revision)));
        EXPECT_EQ(log.find("Unknown Kernal image `" + file) == std::string::npos, known) << file;
    }
}

TEST(Rom, APatchTakesItsLongStretchesFromTheUsersImage) {
    test_machine_start({"-virtualdev", "-kernalrev", "SX"});
    // Filling the user's image with one value makes the bytes taken from it countable. The kernal
    // being patched has no $67 of its own.
    write_file("C64/kernal-rev67", bytes_t(0x2000, 0x67));
    const std::string log = load_kernal(write_kernal("rev3", 3, 50954));

    EXPECT_THAT(log, HasSubstr("Installing ROM patch for revision #67:\nE42D (3 bytes)\n"));
    EXPECT_THAT(log, HasSubstr("FF80 (1 byte)\nFFF8 (2 bytes)\nPatch installed.\n"));
    // One term for each stretch copied from the user's image. The shorter patches bring their own
    // bytes, such as $D7 and $F0 below; the revision byte is decimal 67, or $43, and so is not
    // counted.
    EXPECT_EQ(std::ranges::count(mem_kernal_rom, 0x67), 3 + 54 + 21 + 30 + 12 + 14 + 3 + 15);
    // The last byte of the 54-byte stretch, to catch a copy that ends too soon.
    EXPECT_EQ(rom_read(0xE477 + 53), 0x67);
    EXPECT_EQ(rom_read(0xE5F4), 0xD7);
    EXPECT_EQ(rom_read(0xE5F5), 0xF0);
    EXPECT_EQ(rom_read(0xFF80), 67);

    write_file("C64/kernal-rev100", bytes_t(0x2000, 0x10));
    resources_set_value("KernalRev", "4064");
    EXPECT_THAT(load_kernal(write_kernal("rev100", 100, 49680)), HasSubstr("revision #4064:"));
    // Neither the user's image of $10 bytes nor the loaded kernal has this value here, so it comes
    // from the patch itself.
    EXPECT_EQ(rom_read(0xF81F), 0x2B);
}

TEST(Rom, APatchThatCannotBeMadeChangesNothing) {
    test_machine_start({"-virtualdev"});
    // Provided so that the case wanting revision 67 cannot fail for lack of this file; what stops
    // it is the unknown sum of 1000.
    write_file("C64/kernal-rev67", bytes_t(0x2000, 0x67));
    const struct {
        const char* wanted;
        int sum;
        const char* message;
    } cases[] = {
        {"3", 50954, "Warning: ROM not patched: Already revision #3."},
        {"2", 50954, "Error: Cannot patch ROM to revision #2."},
        {"0", 50954, "Error: Cannot patch ROM to revision #0."},
        {"3x", 50954, "Error: Invalid ROM revision `3x'."},
        {"67", 1000, "Sum: 1000 ($03E8)."},
    };
    for (const auto& [wanted, sum, message] : cases) {
        resources_set_value("KernalRev", wanted);
        const std::string file = write_kernal(std::string("to-") + wanted, 3, sum);
        EXPECT_THAT(load_kernal(file), HasSubstr(message));
        // Comparing the whole ROM with the file also catches a patch that was begun and then
        // abandoned.
        EXPECT_TRUE(std::ranges::equal(mem_kernal_rom, read_file(file))) << wanted;
    }
}

} // namespace
