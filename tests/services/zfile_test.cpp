/*
 * Opens packed files and archives as if they were plain ones, changes them, closes them and looks
 * at what is left on disk. Real packers run through the shell make most of the input, and small
 * scripts put first in the PATH replace programs whose behaviour a test has to dictate. Unpacked
 * copies go to the scratch `tmp`, which must be empty again at teardown, so a test has to close
 * its streams and clear away whatever it leaves on purpose.
 */
#include "services/zfile.h"

#include <gmock/gmock.h>

#include <cerrno>
#include <filesystem>

#include "host/platform.h"
#include "services/bytes.h"
#include "services/file.h"
#include "services/util.h"
#include "support/scratch.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

class Zfile : public testing::Test {
protected:
    void SetUp() override {
        capture_log();
        fs::current_path(scratch_dir());
        fs::create_directory("tmp");
        setenv("TMPDIR", scratch_path("tmp").c_str(), 1);
        setenv("PATH", (scratch_path("bin") + ":" + getenv("PATH")).c_str(), 1);
        write_text("game.d64", "the disk");
        write_text("readme.txt", "no disk");
    }
    // Streams in a test's local variables are closed when its body returns, which is before this
    // runs.
    void TearDown() override { EXPECT_TRUE(fs::is_empty(scratch_path("tmp"))); }
};

void shell(const std::string& command) {
    // With `-e` the first command that fails ends the script. The assertion leaves only this
    // function, so the calling test goes on after a failure.
    ASSERT_EQ(platform_spawn({"sh", "-ec", command}), 0) << command;
}

// Puts a script in the place of an external program.
void stand_in(const std::string& program, const std::string& script) {
    fs::permissions(write_text("bin/" + program, "#!/bin/sh\n" + script), fs::perms::owner_all);
}

std::string contents(const std::string& name) {
    const zfile_ptr stream = zfopen(name, "r");
    return stream ? std::string(util_as_text(*util_file_read_rest(stream.get(), 9999))) : "(none)";
}

bool refuses_writing(const std::string& name) {
    // The order matters: errno tells something only once the open has failed.
    return !zfopen(name, "r+") && errno == EACCES;
}

// An LHA archive of one stored file. Debian has no packer for the format.
std::string lha_archive(const std::string& name, const std::string& data) {
    uint16_t crc = 0;
    for (const char c : data) {
        crc ^= u8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = u16(crc & 1 ? crc >> 1 ^ 0xA001 : crc >> 1);
    }
    // The size is a little-endian 32-bit number of which only the low byte is filled, so the data
    // must stay under 256 bytes. The `s` suffix keeps the zeros in the literal. A stored file is
    // as long packed as unpacked, hence the same size twice in the header.
    const std::string size = char(data.size()) + "\0\0\0"s;
    const std::string header = "-lh0-" + size + size + "\0\0\x21\0\x20\0"s + char(name.size()) +
                               name + char(lo(crc)) + char(hi(crc));
    // The checksum and the length byte leave out the two bytes they occupy themselves: for
    // `game.d64` the header counts 30. The final zero stands where another header's length would
    // and ends the archive.
    char sum = 0;
    for (const char c : header)
        sum = char(sum + c);
    return std::string{char(header.size()), sum} + header + data + '\0';
}

} // namespace

TEST_F(Zfile, OneFileOpensAlikeFromEveryPacking) {
    // The `./` keeps the tools from reading `-d.gz` as options and `host:a.tar` as a file on
    // another machine. The tests below open both names without it.
    shell("gzip -k game.d64; cp game.d64.gz GAME.D6Z; cp game.d64.gz ./-d.gz; bzip2 -k game.d64;"
          "zip -q a.zip readme.txt game.d64; tar cf ./host:a.tar readme.txt game.d64;"
          "tar czf a.tgz readme.txt game.d64; cp a.tgz a.tar.gz");
    write_text("a.lzh", lha_archive("game.d64", "the disk"));
    for (const char* name : {"game.d64", "game.d64.gz", "GAME.D6Z", "-d.gz", "game.d64.bz2"})
        EXPECT_EQ(contents(name), "the disk") << name;
    for (const char* name : {"a.zip", "host:a.tar", "a.tgz", "a.tar.gz", "a.lzh"}) {
        EXPECT_EQ(contents(name), "the disk") << name;
        EXPECT_TRUE(refuses_writing(name)) << name;
    }
    EXPECT_EQ(contents(write_text("false.gz", "not packed")), "not packed");
    // Held open so that `tmp` is inspected while the stream is in use, not after closing has
    // tidied up.
    const zfile_ptr plain = zfopen("false.gz", "r");
    EXPECT_TRUE(fs::is_empty("tmp")) << "what the failed unpacker left";
    EXPECT_EQ(contents("tmp"), "(none)");
}

TEST_F(Zfile, EntryNamesAreNeitherOptionsNorPatterns) {
    // Taken as an option, this name would make tar run `touch` and create `owned`.
    write_text("--use-compress-program=touch owned .d64", "bait");
    write_text("g[a]*.d64", "the one");
    // Read as a pattern, `g[a]*.d64` matches this name and not itself, so a wrong reading shows as
    // `another`.
    write_text("ga.d64", "another");
    shell("tar cf a.tar -- --use* game.d64; zip -q -nw a.zip 'g[a]*.d64' ga.d64");
    EXPECT_EQ(contents("a.tar"), "the disk");
    EXPECT_FALSE(fs::exists("owned"));
    EXPECT_EQ(contents("a.zip"), "the one");
}

TEST_F(Zfile, AnArchivesOwnNameIsNoPatternEither) {
    write_text("other.d64", "another");
    // `ga.zip` is what several of the names below match when read as patterns, and its content
    // gives such a mix-up away.
    shell("zip -q ga.zip other.d64; zip -q a.zip game.d64; mkdir 'd[1]'");
    for (const char* name :
         {"g[a].zip", "g*.zip", "?a.zip", "g [!].zip", "\\g[a].zip", "d[1]/[a].zip"}) {
        fs::copy_file("a.zip", name);
        EXPECT_EQ(contents(name), "the disk") << name;
        fs::remove(name);
    }
}

TEST_F(Zfile, OnlyAChangedCopyIsPackedBackAndIntoTheFileThatWasOpened) {
    shell("gzip -k game.d64; bzip2 game.d64; ln -s game.d64.bz2 link.bz2; mkdir elsewhere");
    for (const char* name : {"game.d64.gz", "link.bz2"}) {
        const bytes_t packed = read_file(name);
        EXPECT_TRUE(zfclose(zfopen(name, "r+")));
        EXPECT_EQ(read_file(name), packed);

        const zfile_ptr stream = zfopen(name, "r+");
        // Overwrites the first three bytes, turning `the disk` into `new disk`. The change of
        // folder before closing shows that the relative name is not looked up afresh when packing
        // back.
        std::fputs("new", stream.get());
        fs::current_path("elsewhere");
        // Closes the file while `stream` still holds it, so the release at the end of the round
        // meets a stream that is already closed.
        zfile_close_all();
        fs::current_path(scratch_dir());
        EXPECT_EQ(contents(name), "new disk");
    }
    EXPECT_TRUE(fs::is_symlink("link.bz2"));
    EXPECT_FALSE(fs::exists("game.d64.g~"));
}

TEST_F(Zfile, AFailedWriteBackKeepsBothTheOldFileAndTheChangedCopy) {
    shell("gzip game.d64");
    const bytes_t packed = read_file("game.d64.gz");
    zfile_ptr stream = zfopen("game.d64.gz", "r+");
    std::fputs("new", stream.get());
    // Comes after the open, which needs the real gzip to unpack. The script writes some output
    // before failing, and that output must not replace the old file.
    stand_in("gzip", "echo half; exit 1");
    EXPECT_FALSE(zfclose(std::move(stream)));
    EXPECT_EQ(read_file("game.d64.gz"), packed);

    const fs::path folder = fs::directory_iterator(scratch_path("tmp"))->path();
    const fs::path copy = fs::directory_iterator(folder)->path();
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    EXPECT_EQ(read_text(copy), "new disk");
    EXPECT_THAT(log_text(), testing::HasSubstr(copy.string()));
    fs::remove_all(folder);
}

TEST_F(Zfile, FormatsWithoutAPackagedUnpackerAreRecognisedAndHandedOver) {
    // The scripts echo their arguments but leave out the output path, which changes from run to
    // run, so the unpacked content is the command line that was used.
    stand_in("pellik", "case $1 in -zcreate) echo $1 $3 >$2;; *) echo $1 $2 $3 $5 $6 >$4;; esac");
    stand_in("64tzxtap", "echo $*");
    // The listing names only `2!set`, yet all four parts are asked for when extracting.
    stand_in("zoo", "case $1 in lf1q) echo 2!set;; *) echo $*;; esac");
    std::string zipcode = "head\x01\0"s + std::string(256, 'x') + "\x81\1\4*a*\xFFz";
    for (char sector = 2; sector < 20; ++sector)
        zipcode += {'\x41', sector, 'x'};
    const struct {
        std::string name, file, unpacked;
    } cases[] = {
        {"1!set", zipcode, "-zcreate 1!set\n"},
        {"lynx", "\1\x08list\0\0\0\r 1 LYNX\r"s, "-format lynximage,00 q7n -unlynx lynx\n"},
        {"a.TZX", "", "a.TZX\n"},
        {"a.zoo", "", "xpq a.zoo 1!set 2!set 3!set 4!set\n"},
    };
    for (const auto& c : cases) {
        write_text(c.name, c.file);
        EXPECT_EQ(contents(c.name), c.unpacked);
        EXPECT_TRUE(refuses_writing(c.name)) << c.name;
    }
    // One byte short, the same data is no longer taken for a packed disk and opens as it is.
    zipcode.pop_back();
    write_text("1!set", zipcode);
    EXPECT_EQ(contents("1!set"), zipcode);
}

TEST_F(Zfile, AFileMarkedForDeletionGoesWhenItIsClosed) {
    // Nothing has the file open yet, so there is no stream to attach the action to.
    EXPECT_FALSE(zfile_close_action("game.d64", ZFILE_CLOSE_DELETE, "why"));
    zfile_ptr stream = zfopen("game.d64", "r");
    EXPECT_TRUE(zfile_close_action("game.d64", ZFILE_CLOSE_DELETE, "why"));
    EXPECT_TRUE(fs::exists("game.d64"));
    stream.reset();
    EXPECT_FALSE(fs::exists("game.d64"));
}
