/*
 * Drives host folders as if they were disk units, using the bus operations a program on the
 * machine would cause. The fixture starts the machine with units 8 and 11 on one scratch folder; a
 * test then puts files there from the host's side, acts through a unit, and compares status codes
 * and the resulting folder tree. The two P00 tests call the host-name functions directly and need
 * no machine. Later steps in a test build on the files, folders and messages left by earlier ones,
 * so their order matters.
 */
#include "bus_unit.h"
#include "media/fsdevice/p00.h"
#include "services/resources.h"
#include "support/scratch.h"
#include "support/test_machine.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Key;
using testing::Pair;
using namespace std::string_literals;

// The header takes 26 bytes: eight for the signature with its zero, then the name filled up with
// zeros to 18. A name longer than 18 would make the subtraction wrap around and the string
// constructor throw.
std::string container(const std::string& name, const std::string& contents) {
    return "C64File\0"s + name + std::string(18 - name.size(), '\0') + contents;
}

/// Unit 8 saves containers and unit 11 plain files. Both are served from "box/root".
class FsDevice : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root);
        test_machine_start({"-fs8", root, "-fs11", root});
    }

    static void put(const std::string& name, const std::string& contents) {
        write_text("box/root/" + name, contents);
    }

    // Folders map to an empty text, just as empty files do. The keys come out in byte order,
    // capitals before small letters, and the ElementsAre lists depend on that. Links to folders
    // are listed but not entered.
    static std::map<std::string, std::string> files_below(const std::string& folder) {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            files[entry.path().lexically_relative(folder)] =
                entry.is_regular_file() ? read_text(entry.path()) : "";
        return files;
    }

    const std::string root = scratch_path("box/root");
    const bus_unit_t p00{8};
    const bus_unit_t plain{11};
};

TEST(P00, HostNamesAreShortenedStepByStep) {
    const std::pair<const char*, const char*> cases[] = {
        {"MY GAME", "MY_GAME"},       {"a-b/c.1", "A_BC1"},      {"A B C D E", "A_B_C_DE"},
        {"MY-GAME-DISK", "MYGAMDSK"}, {"LONGNAMEX", "LONGNAMX"}, {"ABCDFGHJK12", "BCDFGH12"},
        {"1234567890A", "12345678"},  {"..\xc1/", "_"}};
    for (const auto& [name, base] : cases)
        EXPECT_EQ(p00_base_name(name), base);
}

// Only what follows the last dot counts: a known type letter and exactly two digits, in either
// case.
TEST(P00, TheExtensionGivesTheType) {
    EXPECT_EQ(p00_check_name("game.p07"), file_type_t::prg);
    EXPECT_EQ(p00_check_name("A.B.S12"), file_type_t::seq);
    EXPECT_EQ(p00_check_name("A.R00"), file_type_t::rel);
    for (const char* name : {"GAME.P0", "GAME.P0X", "GAME.X00", "GAME.P000", "P00"})
        EXPECT_FALSE(p00_check_name(name)) << name;
}

// MY GAME and MY-GAME both shorten to MY_GAME, so the second file gets the next number, P01. The
// full name lives inside the container, which is why dots and slashes in it do no more than vanish
// from the host name.
TEST_F(FsDevice, ContainersKeepTheCommodoreName) {
    EXPECT_EQ(p00.save("MY GAME", "ONE"), 0);
    EXPECT_EQ(p00.save("MY-GAME", "TWO"), 0);
    EXPECT_EQ(p00.save("../A/B,S,W", "THREE", 2), 0);
    EXPECT_EQ(p00.save("MY GAME", "X"), 63);
    EXPECT_EQ(p00.save("MY*", "X"), 33);
    EXPECT_THAT(files_below(root), ElementsAre(Pair("AB.S00", container("../A/B", "THREE")),
                                               Pair("MY_GAME.P00", container("MY GAME", "ONE")),
                                               Pair("MY_GAME.P01", container("MY-GAME", "TWO"))));
    // The pattern is compared with the names in the containers; both host names start with MY_GAME
    // and could not tell the two apart.
    EXPECT_EQ(p00.load("MY-*"), "TWO");
    EXPECT_EQ(p00.load("../A/B", 2), "THREE");
    EXPECT_FALSE(p00.load("MY GAME?"));

    EXPECT_EQ(p00.save("A NAME OF OVER 16 BYTES", "FOUR"), 0);
    EXPECT_EQ(p00.load("A NAME OF OVER 16 BYTES"), "FOUR");
    // The name field is full here and an X stands where a zero usually follows, so the name has to
    // end after 16 bytes by itself.
    put("full.p00", "C64File\0SIXTEEN LETTERS!X\0FIVE"s);
    EXPECT_EQ(p00.load("SIXTEEN LETTERS!"), "FIVE");

    // Without conversion the file is known only by its host name, MY_GAME.P00.
    resources_set_value("FSDevice8ConvertP00", 0);
    EXPECT_FALSE(p00.load("MY GAME"));
}

TEST_F(FsDevice, PlainFilesAreFoundInEitherCase) {
    put("Other.prg", "OTHER");
    put("a folder/inner", "INNER");
    put("short.p00", "C64File");
    EXPECT_EQ(plain.save("GAME", "\0\xff"s), 0);
    EXPECT_EQ(read_text(root + "/game"), "\0\xff"s);
    // This needs a host that tells capitals from small letters, as game already exists. An exact
    // name prefers the small-letter file, while the pattern * yields GAME, the first file in byte
    // order.
    put("GAME", "UPPER");

    EXPECT_EQ(plain.load("GAME"), "\0\xff"s);
    EXPECT_EQ(plain.load("OTHER.PRG"), "OTHER");
    EXPECT_EQ(plain.load("A FOLDER/INNER"), "INNER");
    EXPECT_EQ(plain.load("*"), "UPPER");
    // Seven bytes are too few for a container header, so the file is served as it stands.
    EXPECT_EQ(plain.load("S*"), "C64File");
    EXPECT_EQ(plain.save("OTHER.PRG", "X"), 63);
    EXPECT_EQ(plain.save("NO FOLDER/FILE", "X"), 62);
    // A folder is never loaded as a file, whether by its name, by a pattern that matches nothing
    // else, or as the dot.
    for (const char* name : {"NONE", "A FOLDER", "A*", "."}) {
        EXPECT_FALSE(plain.load(name)) << name;
        EXPECT_EQ(plain.status(), "62,FILE NOT FOUND,00,00") << name;
    }
}

TEST_F(FsDevice, HiddenFilesAreNotThereForTheProgram) {
    const std::string hide = "FSDevice8HideCBMFiles";
    put("file", "PLAIN");
    put("z.p00", container("ZED", "CONTAINED"));
    ASSERT_TRUE(resources_set_value(hide, 1));
    EXPECT_FALSE(p00.load("FILE"));
    EXPECT_EQ(p00.load("*"), "CONTAINED");
    // The heading counts as a line, so one file is listed: ZED.
    EXPECT_EQ(p00.list().size(), 2);
    EXPECT_EQ(p00.run("S:FILE"), 62);
    EXPECT_EQ(p00.run("R:NEW=FILE"), 62);

    // Whatever state the settings get into, a saved configuration must be accepted again.
    resources_set_value("FSDevice8ConvertP00", 0);
    EXPECT_FALSE(resources_set_value(hide, 1));
    EXPECT_TRUE(resources_set_value(hide, resources_get_int(hide)));
}

// Sizes are in blocks of 254 bytes, rounded up: 1000 bytes give 4. The 20,000,000 bytes would give
// 78741, which is held at 65535, the most that a 16-bit line number can take.
TEST_F(FsDevice, TheListingIsALinkedBasicProgram) {
    put("d/a.s00", container("ALPHA", std::string(228, 'x')));
    put("d/abc.prg", std::string(1000, 'x'));
    put("d/huge file with a long name", "");
    fs::resize_file(root + "/d/huge file with a long name", 20'000'000);
    EXPECT_THAT(p00.list("$:D"),
                ElementsAre("0 \x12\"D               \"      ", "0    \".\"                DIR  ",
                            "0    \"..\"               DIR  ", "1    \"ALPHA\"            SEQ  ",
                            "4    \"ABC.PRG\"          PRG  ",
                            "65535 \"HUGE FILE WITH A LONG NAME\"PRG"));
    const std::string program = p00.load("$:D/ALPHA*").value_or("");
    // Load address, heading, one entry and the closing zero link. The check has to stop the test
    // here, as substr throws on a program that is too short.
    ASSERT_EQ(program.size(), 2 + 30 + 32 + 2);
    // The links are absolute addresses: loaded at $0401, the heading of 30 bytes leads to $041F
    // and the entry of 32 bytes to $043F, where the two zeros end the program.
    EXPECT_EQ(program.substr(0, 4) + program.substr(32, 2) + program.substr(64),
              "\1\4\x1f\4\x3f\4\0\0"s);

    const std::pair<const char*, size_t> patterns[] = {{"A*", 2},     {"*.PRG", 1}, {"A?C.PRG", 1},
                                                       {"ALPHA?", 0}, {"*Q", 0},    {"A*A", 1}};
    // One more line than files, for the heading. Text behind a star is compared too, so A*A finds
    // ALPHA but not ABC.PRG.
    for (const auto& [pattern, files] : patterns)
        EXPECT_EQ(p00.list("$:D/"s + pattern).size(), files + 1) << pattern;
    EXPECT_FALSE(p00.load("$:NONE"));
    EXPECT_EQ(p00.code(), 62);
    EXPECT_FALSE(p00.load("$", 2));
    EXPECT_EQ(p00.code(), 60);
}

TEST_F(FsDevice, CommandsWorkOnTheHost) {
    put("old", "OLD");
    put("keep", "KEEP");
    put("locked", "");
    // On POSIX the folder's permissions decide whether a file can be removed, so the 81 for
    // S:LOCKED has to come from a look at the file's own.
    fs::permissions(root + "/locked", fs::perms::owner_read);
    put("one.p00", container("ONE", "1"));
    put("two.s00", container("TWO", "2"));
    put("second.s00", container("TAKEN", ""));
    // Each step meets what the previous ones left. O?E scratches ONE but not OLD, so S:ONE then
    // finds nothing. A rename checks the new name before the old: KEEP=NONE gives 63, MINE=NONE
    // 62. A rename that only changes the case of a letter is allowed and turns new into New. A
    // line of 1023 bytes is still looked up, one of 1024 is refused with 32.
    const std::pair<std::string, int> steps[] = {
        {"MD:SUB\r\r", 0},
        {"MD:SUB", 63},
        {"MD:NO/SUB", 62},
        {"CD:NONE", 62},
        {"CD:OLD", 62},
        {" CD:SUB", 0},
        {"MD:INNER", 0},
        {"CD:..", 0},
        {"RD:SUB", 80},
        {"RD:KEEP", 80},
        {"RD:SUB/INNER", 0},
        {"S:SUB", 62},
        {"S:LOCKED", 81},
        {"R:LOCKED=OLD", 63},
        {"R:KEEP=OLD", 63},
        {"R:TWO=OLD", 63},
        {"R:OLD=ONE", 63},
        {"SCRATCH0:O?E", 1},
        {"S:ONE", 62},
        {"R:KEEP=NONE", 63},
        {"R:MINE=NONE", 62},
        {"R:GHOST=GHOST", 62},
        {"R:NEW=OLD", 0},
        {"R:\xce"
         "EW=NEW",
         0},
        {"R:SECOND=TWO", 0},
        {"R:NEW", 30},
        {"R:=KEEP", 30},
        {"S", 30},
        {"CD:", 30},
        {"X:Y", 30},
        {"S:" + std::string(1021, 'X'), 62},
        {"S:TAKEN*" + std::string(1016, 'X'), 32},
    };
    for (const auto& [line, code] : steps)
        EXPECT_EQ(p00.run(line), code) << line;
    // TWO became SECOND.S01 because second.s00 holds number 00 already, though in small letters
    // and with another name inside.
    EXPECT_THAT(files_below(root),
                ElementsAre(Pair("New", "OLD"), Pair("SECOND.S01", container("SECOND", "2")),
                            Pair("keep", "KEEP"), Key("locked"), Key("second.s00"), Key("sub")));
}

TEST_F(FsDevice, NoNameLeadsOutOfTheDirectory) {
    write_text("box/secret", "SECRET");
    write_text("box/out.p00", container("OUTSIDE", "SECRET"));
    fs::create_directory(scratch_path("box/empty"));
    put("sub/file", "FILE");
    // Relative targets are resolved from the folder of the link, so these lead to box and to files
    // in it, outside the served root.
    fs::create_directory_symlink("..", root + "/up");
    fs::create_symlink("../secret", root + "/link");
    fs::create_symlink("../out.p00", root + "/link.p00");
    fs::create_symlink("../created", root + "/dangling");
    // Taken of box rather than of root, so that a file created or changed next to the root shows
    // up in the comparison at the end.
    const auto before = files_below(scratch_path("box"));

    // Control codes turn into dots on their way to ASCII.
    for (const std::string up : {"../", "SUB/../../", "\1\1/", "UP/", "../ROOT/../", "/"}) {
        for (const std::string& name : {up + "SECRET", up + "*", "$:" + up, "$:" + up + "*"}) {
            EXPECT_FALSE(plain.load(name)) << name;
            EXPECT_EQ(plain.code(), 81) << name;
        }
        EXPECT_EQ(plain.save(up + "NEW", "X"), 81) << up;
        for (const std::string& line :
             {"S:" + up + "SECRET", "R:MINE=" + up + "SECRET", "R:" + up + "NEW=SUB/FILE",
              "CD:" + up, "MD:" + up + "NEW", "RD:" + up + "EMPTY"})
            EXPECT_EQ(plain.run(line), 81) << line;
    }
    for (const char* name : {"LINK", "L*", "OUTSIDE"})
        EXPECT_FALSE(plain.load(name)) << name;
    // Writing through the link would create box/created. Which error is given does not matter,
    // only that there is one.
    EXPECT_NE(plain.save("DANGLING", "X"), 0);
    EXPECT_EQ(plain.run("RD:."), 81);
    EXPECT_EQ(files_below(scratch_path("box")), before);
}

TEST_F(FsDevice, EveryUnitHasItsOwnState) {
    put("file", "TOP");
    put("sub/file", "BELOW");
    const fs::path working_directory = fs::current_path();
    ASSERT_EQ(p00.run("CD:SUB"), 0);
    EXPECT_EQ(fs::current_path(), working_directory);

    // Both units now use channel 2 at once; neither the open file nor the error message of one may
    // reach the other.
    p00.open(2, "FILE");
    EXPECT_FALSE(plain.load("NONE", 2));
    EXPECT_EQ(p00.code(), 0);
    EXPECT_EQ(plain.command("X"), "62,FILE NOT FOUND,00,00");
    EXPECT_EQ(plain.load("FILE", 2), "TOP");
    EXPECT_EQ(p00.read(2), "BELOW");

    // The added dot names the same folder by a different text. Setting it takes the unit out of
    // SUB, back to the top.
    resources_set_value("FSDevice8Dir", root + "/.");
    EXPECT_EQ(p00.load("FILE"), "TOP");
}

TEST_F(FsDevice, AWriteThatIsLostIsReported) {
    put("log", "OLD");
    EXPECT_EQ(plain.save("LOG,S,A", "NEW", 2), 61);
    {
        const full_disk_t full(10000);
        // One byte more than fits. The shorter write fails at the close, the long one below while
        // bytes are still being sent.
        EXPECT_EQ(plain.save("AT THE CLOSE", std::string(10001, 'x')), 72);
        plain.open(1, "ON THE WAY");
        EXPECT_EQ(plain.write(1, std::string(200000, 'x')), serial_refused);
        EXPECT_EQ(plain.code(), 72);
    }
    // There is room again by now, but the bytes already refused are lost, so the close has to fail
    // too.
    EXPECT_EQ(plain.close(1), serial_refused);
    EXPECT_THAT(log_text(), HasSubstr("Fsdevice: ERR = 72, DISK FULL"));
}

// The cut file is opened under a relative path, and the working folder changes before the close.
// Deleting "cut" by that path would then hit elsewhere/cut, so the file must be tied to the folder
// it was opened in.
TEST_F(FsDevice, ACutFileIsRemovedFromTheFolderItWasWrittenIn) {
    // The factory root is the working folder, which the monitor may change during a write.
    put("elsewhere/cut", "KEEP");
    fs::current_path(root);
    resources_set_value("FSDevice11Dir", ".");
    {
        const full_disk_t full(10000);
        ASSERT_EQ(plain.open(1, "CUT"), serial_ok);
        plain.write(1, std::string(10001, 'x'));
        fs::current_path("elsewhere");
        plain.close(1);
    }
    EXPECT_EQ(plain.code(), 72);
    EXPECT_THAT(files_below(root),
                ElementsAre(Pair("elsewhere", ""), Pair("elsewhere/cut", "KEEP")));
}

} // namespace
