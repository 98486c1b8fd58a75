/*
 * Checks the snapshot format byte by byte, the version rules, and how damaged files and failed
 * writes are treated. write_sample produces the file most tests start from: a 37-byte file header,
 * then a module of 26 bytes and one of 29, 92 in all. Tests then shorten that file or overwrite a
 * size in it and open it again. Modules are found by following their sizes, so one false size also
 * affects those behind it.
 */
#include "services/snapshot.h"

#include <gmock/gmock.h>

#include "host/platform.h"
#include "services/bytes.h"
#include "support/scratch.h"

using namespace std::string_literals;

namespace {

// Behind the 37 bytes of the file header come the module's name (16) and version (2), and then its
// size.
constexpr size_t first_size_field = 37 + 18;

bool write_sample() {
    snapshot_t snapshot = snapshot_create(scratch_path("s"), {1, 0}, "C64");
    snapshot_module_t m = snapshot_module_create(snapshot, "CPU", {2, 3});
    snapshot_module_write_dword(m, 0x64636261);
    snapshot_module_close(m);
    // This name fills all 16 bytes of its field and leaves no room for a terminating zero.
    m = snapshot_module_create(snapshot, "SIXTEEN LETTERS!", {1, 0});
    snapshot_module_write_word(m, 0x6665);
    snapshot_module_write_string(m, "gh");
    snapshot_module_close(m);
    return snapshot_close(snapshot);
}

} // namespace

TEST(Snapshot, HasItsLayoutAndIsReadInAnyOrderEvenWhenPacked) {
    ASSERT_TRUE(write_sample());
    // Module sizes include the 22-byte header: 22 + 4 = $1A and 22 + 2 + 2 + 3 = $1D. The string's
    // length counts its final zero, hence 3 for "gh". The s suffix keeps the characters behind
    // embedded zeros.
    EXPECT_EQ(read_text("s"), "YARL Snapshot File\x1A\1\0C64"s + std::string(13, 0) + "CPU" +
                                  std::string(13, 0) + "\2\3\x1A\0\0\0abcd"s +
                                  "SIXTEEN LETTERS!\1\0\x1D\0\0\0ef\3\0gh\0"s);

    ASSERT_EQ(platform_spawn({"gzip", scratch_path("s")}), 0);
    snapshot_t snapshot = snapshot_open(scratch_path("s.gz"), "C64").value();
    snapshot_module_t m = snapshot_module_open(snapshot, "SIXTEEN LETTERS!").value();
    EXPECT_EQ(snapshot_module_read_word(m), 0x6665);
    EXPECT_EQ(snapshot_module_read_string(m), "gh");
    EXPECT_TRUE(snapshot_module_close(m));
    // The beginning of a module's name is not enough to find it.
    EXPECT_FALSE(snapshot_module_open(snapshot, "CP"));

    m = snapshot_module_open(snapshot, "CPU").value();
    EXPECT_EQ(snapshot_module_read_byte(m), 'a');
    // Three of the four bytes are left, too few for a dword. The failure sticks: the next byte is
    // refused as well, though it exists, and closing reports it.
    EXPECT_FALSE(snapshot_module_read_dword(m));
    EXPECT_FALSE(snapshot_module_read_byte(m));
    EXPECT_FALSE(snapshot_module_close(m));
}

TEST(Snapshot, OtherMachinesAndNewerModulesAreRefused) {
    capture_log();
    ASSERT_TRUE(write_sample());
    EXPECT_FALSE(snapshot_open(scratch_path("s"), "C6"));
    snapshot_t snapshot = snapshot_open(scratch_path("s"), "C64").value();
    const snapshot_module_t m = snapshot_module_open(snapshot, "CPU").value();
    EXPECT_FALSE(snapshot_module_is_newer(m, {2, 3}, LOG_DEFAULT));
    // Major and minor are compared separately: 2.3 is newer than 3.0 because 3 > 0, but not newer
    // than 3.4.
    EXPECT_FALSE(snapshot_module_is_newer(m, {3, 4}, LOG_DEFAULT));
    EXPECT_TRUE(snapshot_module_is_newer(m, {3, 0}, LOG_DEFAULT)) << "a higher minor version";
    EXPECT_TRUE(snapshot_module_is_newer(m, {2, 2}, LOG_DEFAULT));
    EXPECT_THAT(log_text(), testing::HasSubstr("SNAPSHOT: Wrong machine type."));
    EXPECT_THAT(log_text(), testing::HasSubstr("Snapshot module version (2.3) newer than 2.2."));
}

TEST(Snapshot, EachRuleJudgesAModuleVersion) {
    // A module of version 2.3, against readers of other versions: same version, same major, no
    // part newer.
    const struct {
        snapshot_version_t own;
        bool same_version, same_major, no_part_newer;
    } cases[] = {
        {{2, 3}, true, true, true},    {{2, 2}, false, true, false}, {{2, 4}, false, true, true},
        {{3, 0}, false, false, false}, {{3, 4}, false, false, true}, {{1, 5}, false, false, false},
    };
    for (const auto& c : cases) {
        const std::string own = std::to_string(c.own.major) + "." + std::to_string(c.own.minor);
        EXPECT_EQ(snapshot_version_fits({2, 3}, c.own, snapshot_rule_t::same_version),
                  c.same_version)
            << own;
        EXPECT_EQ(snapshot_version_fits({2, 3}, c.own, snapshot_rule_t::same_major), c.same_major)
            << own;
        EXPECT_EQ(snapshot_version_fits({2, 3}, c.own, snapshot_rule_t::no_part_newer),
                  c.no_part_newer)
            << own;
    }

    capture_log();
    ASSERT_TRUE(write_sample());
    snapshot_t snapshot = snapshot_open(scratch_path("s"), "C64").value();
    const snapshot_module_t m = snapshot_module_open(snapshot, "CPU").value();
    // Under same_major a higher minor version in either direction is accepted and nothing is
    // logged.
    EXPECT_TRUE(snapshot_module_fits(m, {2, 7}, snapshot_rule_t::same_major, LOG_DEFAULT));
    EXPECT_EQ(log_text().find("newer"), std::string::npos);
    EXPECT_FALSE(snapshot_module_fits(m, {1, 7}, snapshot_rule_t::same_major, LOG_DEFAULT));
    EXPECT_THAT(log_text(),
                testing::HasSubstr("Error: Snapshot module version (2.3) newer than 1.7."));
}

TEST(Snapshot, TruncatedFilesAndFalseSizesNeverYieldAField) {
    ASSERT_TRUE(write_sample());
    const bytes_t whole = read_file("s");
    const auto yields = [](const bytes_t& file, const char* name) {
        auto snapshot = snapshot_open(write_file("s", file), "C64");
        auto m = snapshot ? snapshot_module_open(*snapshot, name) : std::nullopt;
        // The result tells whether a byte could be read, not whether it is nonzero.
        return m && snapshot_module_read_byte(*m);
    };
    ASSERT_TRUE(yields(whole, "SIXTEEN LETTERS!"));
    // From 86 bytes on, the second module's first data byte is present, yet the module is refused
    // because its size reaches past the end.
    for (size_t size = 0; size < whole.size(); ++size)
        EXPECT_FALSE(yields({whole.begin(), whole.begin() + size}, "SIXTEEN LETTERS!")) << size;
    // 0 and 21 are less than the 22 bytes of a module header, 1000 passes the end of the file, and
    // $FFFFFFFF would overflow a 32-bit sum with an offset.
    for (const uint32_t size : {0u, 21u, 1000u, 0xFFFFFFFFu}) {
        bytes_t file = whole;
        put_le32(file, first_size_field, size);
        EXPECT_FALSE(yields(file, "CPU") || yields(file, "SIXTEEN LETTERS!")) << size;
    }
}

TEST(Snapshot, OnlyAModuleThatTheEndCutsShortMakesAFileIncomplete) {
    ASSERT_TRUE(write_sample());
    const bytes_t whole = read_file("s");
    const auto is_whole = [](const bytes_t& file) {
        return snapshot_is_whole(snapshot_open(write_file("s", file), "C64").value());
    };
    // The file's header, then modules of 26 and 29 bytes.
    constexpr size_t ends[] = {37, 63, 92};
    // Starts at 37 because a shorter file has no complete header, and value() would throw. The
    // count is 1 where a module just ends and 0 elsewhere, which matches the bool.
    for (size_t size = 37; size <= whole.size(); ++size) {
        EXPECT_EQ(is_whole({whole.begin(), whole.begin() + size}), std::ranges::count(ends, size))
            << size;
    }
    // A header that claims less than itself is where the search for modules stops.
    bytes_t padded = whole;
    // Thirty zeros hold a complete module header whose size is 0, so the search ends there and the
    // file counts as whole.
    padded.resize(whole.size() + 30, 0);
    EXPECT_TRUE(is_whole(padded));
    bytes_t oversized = whole;
    put_le32(oversized, first_size_field, 1000);
    EXPECT_FALSE(is_whole(oversized));
}

TEST(Snapshot, AFailedWriteLeavesTheOlderFileAndNothingElse) {
    write_text("s", "older");
    {
        // The sample needs 92 bytes, so the write fails partway. The block ends the shortage
        // before the folder is examined.
        const full_disk_t full(50);
        EXPECT_FALSE(write_sample());
    }
    EXPECT_EQ(read_text("s"), "older");
    EXPECT_THAT(*platform_scan_directory(scratch_dir()), testing::ElementsAre(".", "..", "s"));
}
