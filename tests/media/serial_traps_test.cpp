// 6502 programs that use the disk units through the kernal.

#include "disk_unit.h"
#include "frontend/ui.h"
#include "services/resources.h"
#include "support/test_window.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace {

using testing::_;
using testing::ElementsAre;
using namespace std::string_literals;

/// Each routine leaves ST in A. What is read is appended at $4000, up to the pointer in $fb.
constexpr const char* routines = R"(
pointer = $fb
        mac open_file           ; channel, name, its end
        lda #{1}+1
        ldx #8
        ldy #{1}
        jsr SETLFS
        lda #{3}-{2}
        ldx #<{2}
        ldy #>{2}
        jsr SETNAM
        endm
        mac send                ; channel, text, its end
        ldx #{1}+1
        jsr CHKOUT
        ldy #0
.next:  lda {2},y
        jsr CHROUT
        iny
        cpy #{3}-{2}
        bne .next
        jsr CLRCHN
        endm
        lda #0
        sta pointer
        lda #$40
        sta pointer+1
        jmp main
receive: jsr CHKIN              ; X: channel + 1
more:   jsr CHRIN
        ldy #0
        sta (pointer),y
        inc pointer
        bne same
        inc pointer+1
same:   jsr READST
        beq more
        jmp CLRCHN
main:
)";

class KernalDisk : public disk_unit_test_t {
protected:
    void SetUp() override {
        path = make_disk("a.d64", {{"PROGRAM", bytes_of("\x00\x50"s + code)}});
        // Only with a drive ROM, though it never runs, has unit 8 a surface on which to write a
        // G64.
        test_machine_boot(
            {"+virtualdev", "-dos1541", write_file("idle.rom", bytes_t(0x4000)), "-8", path});
    }

    /// Returns what the program has received.
    static std::string call(const std::string& source) {
        test_machine_call(routines + source);
        return received();
    }

    /// Takes the disk out of unit 8, which then serves a new host folder of that name, and returns
    /// the folder's path.
    static std::string serve_new_folder(const std::string& name) {
        const std::string folder = scratch_path(name);
        std::filesystem::create_directory(folder);
        file_system_detach_disk(8);
        resources_set_value("FSDevice8Dir", folder);
        return folder;
    }

    static std::string received() { return ram(0x4000, get_le16(mem_ram, 0xfb) - 0x4000); }

    static std::string ram(uint16_t address, size_t size) {
        return std::string(util_as_text(test_machine_peek(address, size)));
    }

    const std::string code = patterned_text(700);
};

TEST_F(KernalDisk, LoadsAndSaves) {
    call(R"(
        open_file 1, old, new
        jsr LOAD
        lda #$50
        sta $fe
        lda #0
        sta $fd
        stx $c800
        sty $c801
        open_file 1, new, end
        lda #$fd
        ldx $c800
        ldy $c801
        jmp SAVE
old:    .byte "PRO*"
new:    .byte "COPY"
end:)");
    EXPECT_EQ(ram(0x5000, 700), code);
    EXPECT_EQ(get_le16(mem_ram, 0xc800), 0x5000 + 700);
    EXPECT_EQ(read_disk_file(path, "COPY"), bytes_of("\x00\x50"s + code));
}

/// Saves that many bytes from $5000 on under the name, and reads the status after it.
std::string save_copy(int size = 700, const std::string& name = "COPY") {
    return util_format(R"(size = %d

        lda #$50
        sta $fe
        lda #0
        sta $fd
        open_file 1, new, end
        lda #$fd
        ldx #<($5000+size)
        ldy #>($5000+size)
        jsr SAVE
        open_file 15, end, end
        jsr OPEN
        ldx #16
        jmp receive
new:    .byte "%s"
end:)",
                       size, name.c_str());
}

TEST_F(KernalDisk, ASaveThatTheHostCannotStoreFailsAndLeavesTheDiskAsItWas) {
    const std::string save = save_copy();
    test_machine_poke(0x5000, bytes_of(code));
    const bytes_t before = read_file(path);
    // The blocks behind the first file can be written, but not the directory on track 18.
    constexpr size_t track_18 = 17 * 21 * 256;
    std::string message;
    {
        const full_disk_t full(track_18);
        message = call(save);
    }
    EXPECT_THAT(message, testing::Not(testing::StartsWith("00,")));
    const bytes_t after = read_file(path);
    EXPECT_TRUE(std::equal(after.begin() + track_18, after.end(), before.begin() + track_18));
    EXPECT_EQ(read_disk_file(path, "PROGRAM"), bytes_of("\x00\x50"s + code));
    EXPECT_FALSE(read_disk_file(path, "COPY"));

    EXPECT_EQ(call(save), "00,OK,00,00\r");
    EXPECT_EQ(read_disk_file(path, "COPY"), bytes_of("\x00\x50"s + code));
}

TEST_F(KernalDisk, AG64WithTheRecordsOfItsLongestTrackLoadsAndSaves) {
    path = make_tight_g64("tight.g64", path);
    ASSERT_TRUE(file_system_attach_disk(8, path));
    call(R"(
        open_file 1, name, end
        lda #0
        jmp LOAD
name:   .byte "PROGRAM"
end:)");
    EXPECT_EQ(ram(0x5000, 700), code);
    EXPECT_EQ(call(save_copy()), "00,OK,00,00\r");
    file_system_detach_disk(8);
    EXPECT_EQ(read_disk_file(path, "COPY"), bytes_of("\x00\x50"s + code));
    EXPECT_EQ(read_disk_file(path, "PROGRAM"), bytes_of("\x00\x50"s + code));
    EXPECT_EQ(get_le16(read_file(path), 10), 7692);
}

TEST_F(KernalDisk, AReadOnlyImageStaysAsItIsForEveryUser) {
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read);
    ASSERT_TRUE(file_system_attach_disk(8, path));
    test_machine_poke(0x5000, bytes_of(code));
    const bytes_t before = read_file(path);
    EXPECT_EQ(call(save_copy()), "26,WRITE PROTECT ON,00,00\r");
    EXPECT_EQ(read_file(path), before);
}

/// Opens "CUT" as SAVE does, and sends it that many bytes from $5000 on, but does not close it.
std::string save_without_closing(int size) {
    return util_format("size = %d", size) + R"(

        lda #0
        sta $fd
        lda #$50
        sta $fe
        open_file 1, name, end
        jsr OPEN
        ldx #2
        jsr CHKOUT
        ldy #0
put:    lda ($fd),y
        jsr CHROUT
        inc $fd
        bne sent
        inc $fe
sent:   lda $fd
        cmp #<($5000+size)
        bne put
        lda $fe
        cmp #>($5000+size)
        bne put
        jmp CLRCHN
name:   .byte "CUT"
end:)";
}

std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::ranges::sort(names);
    return names;
}

/// Each file of the folder by name, with what it holds.
std::vector<std::pair<std::string, std::string>> files_in(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& name : names_in(folder))
        files.emplace_back(name, read_text(folder + '/' + name));
    return files;
}

/// Sends the line on the command channel, and reads the answer.
std::string command(const std::string& line) {
    return util_format(R"(
        open_file 15, line, end
        jsr OPEN
        ldx #16
        jmp receive
line:   .byte "%s"
end:)",
                       line.c_str());
}

TEST_F(KernalDisk, AFileThatIsStillBeingSavedWhenItsDiskIsTakenOutStaysUnclosed) {
    test_machine_poke(0x5000, bytes_of(code));
    call(save_without_closing(600));
    file_system_detach_disk(8);
    // A real drive leaves it so too. It keeps what it was sent, in blocks that no other file can
    // take until the disk is validated: PROGRAM has the first three blocks of track 17, and CUT
    // the next three.
    EXPECT_EQ(stored(18, 0, 4 * 17, 4), (bytes_t{15, 0xc0, 0xff, 0x1f}));
    EXPECT_EQ(read_disk_file(path, "CUT"), bytes_of(code.substr(0, 600)));
    EXPECT_EQ(read_disk_file(path, "PROGRAM"), bytes_of("\x00\x50"s + code));
    insert(path);
    const std::string whole = "3    \"PROGRAM\"          PRG  ";
    EXPECT_THAT(drive.list(), ElementsAre(_, whole, "3    \"CUT\"             *PRG  ",
                                          "658 BLOCKS FREE.             "));
    EXPECT_EQ(drive.run("V"), 0);
    EXPECT_THAT(drive.list(), ElementsAre(_, whole, "661 BLOCKS FREE.             "));
    EXPECT_EQ(stored(18, 0, 4 * 17, 4), (bytes_t{18, 0xf8, 0xff, 0x1f}));
    EXPECT_EQ(read_disk_file(path, "PROGRAM"), bytes_of("\x00\x50"s + code));
}

TEST_F(KernalDisk, ALoadThatMeetsABrokenChainEndsWithATimeOut) {
    // The second block of three leads to a sector that track 17 does not have.
    patch_disk_sector(path, 17, 1, 0, {17, 21});
    ASSERT_TRUE(file_system_attach_disk(8, path));
    EXPECT_EQ(call(R"(
        open_file 1, name, end
        lda #0
        jsr LOAD
        stx $c800
        sty $c801
        sta $c802
        jsr READST
        sta $c803
        open_file 15, end, end
        jsr OPEN
        ldx #16
        jmp receive
name:   .byte "PROGRAM"
end:)"),
              "66,ILLEGAL TRACK OR SECTOR,17,21\r");
    // The load address, then 252 and 254 bytes.
    EXPECT_EQ(ram(0x5000, 506), code.substr(0, 506));
    EXPECT_EQ(get_le16(mem_ram, 0xc800), 0x5000 + 506);
    EXPECT_EQ(mem_ram[0xc802], 29);
    EXPECT_EQ(mem_ram[0xc803], 0x42);
}

TEST_F(KernalDisk, ALoadThatRetriesATimeOutStoresNothingPastABrokenChain) {
    // Reads as Commodore's LOAD does: a time-out brings no byte, so it is cleared from ST and the
    // byte asked for again. The user gives up after 255 tries, as with the STOP key. Then a GET#
    // loop reads the file once more, and the status channel is read in between.
    const std::string program = R"(
address = $fd
tries = $c804
        open_file 0, name, end
        jsr OPEN
        ldx #1
        jsr CHKIN
        jsr CHRIN
        sta address
        jsr CHRIN
        sta address+1
        ldy #0
        sty tries
        beq next
retry:  dec tries
        bne next
        lda #1
        bne finish
next:   lda STATUS
        and #$fd
        sta STATUS
        jsr CHRIN
        tax
        lda STATUS
        lsr
        lsr
        bcs retry
        txa
        sta (address),y
        inc address
        bne stored
        inc address+1
stored: bit STATUS
        bvc next
        lda #0
finish: sta $c802
        lda STATUS
        sta $c803
        jsr CLRCHN
        lda #1
        jsr CLOSE
        open_file 15, end, end
        jsr OPEN
        ldx #16
        jsr receive
        lda #16
        jsr CLOSE
        open_file 2, name, end
        jsr OPEN
        ldx #3
        jsr receive
        jsr READST
        sta $c805
        lda #3
        jmp CLOSE
name:   .byte "PROGRAM"
end:)";
    // The second block of three links to itself, to the first, to a track or to a sector that the
    // disk does not have.
    const std::pair<bytes_t, std::string> cases[] = {
        {{17, 1}, "66,ILLEGAL TRACK OR SECTOR,17,01\r"},
        {{17, 0}, "66,ILLEGAL TRACK OR SECTOR,17,00\r"},
        {{80, 0}, "66,ILLEGAL TRACK OR SECTOR,80,00\r"},
        {{17, 40}, "66,ILLEGAL TRACK OR SECTOR,17,40\r"},
    };
    // The load address, then 252 and 254 bytes.
    constexpr size_t whole = 506;
    for (const auto& [link, message] : cases) {
        path = make_disk(std::to_string(link[0] * 100 + link[1]) + ".d64",
                         {{"PROGRAM", bytes_of("\x00\x50"s + code)}});
        patch_disk_sector(path, 17, 1, 0, link);
        ASSERT_TRUE(file_system_attach_disk(8, path));
        test_machine_poke(0x5000, bytes_t(1024, 0xee));
        const std::string received = call(program);

        EXPECT_EQ(ram(0x5000, whole), code.substr(0, whole)) << message;
        EXPECT_EQ(ram(0x5000 + whole, 1024 - whole).find_first_not_of('\xee'), std::string::npos)
            << message;
        EXPECT_EQ(get_le16(mem_ram, 0xfd), 0x5000 + whole) << message;
        // Stopped by the user, while every read still timed out.
        EXPECT_EQ(mem_ram[0xc802], 1) << message;
        EXPECT_EQ(mem_ram[0xc803], 0x42) << message;
        EXPECT_EQ(received.substr(0, message.size()), message);
        // The GET# loop has every byte, and the time-out together with the end at the break.
        EXPECT_EQ(received.substr(message.size(), 2 + whole), "\x00\x50"s + code.substr(0, whole))
            << message;
        EXPECT_EQ(received.size(), message.size() + 2 + whole + 1) << message;
        EXPECT_EQ(mem_ram[0xc805], 0x42) << message;
    }
}

TEST_F(KernalDisk, AHostFolderKeepsEveryFileWholeAndUnderItsOwnName) {
    const std::string folder = serve_new_folder("folder");
    test_machine_poke(0x5000, bytes_of(code));
    {
        // Room for the program that saves, but not for what it saves.
        const full_disk_t full(8000);
        EXPECT_EQ(call(save_copy(10000)), "72,DISK FULL,00,00\r");
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    EXPECT_EQ(call(save_copy()), "00,OK,00,00\r");
    write_text("folder/other", "OTHER");
    const bytes_t copy = read_file("folder/COPY.P00");
    EXPECT_EQ(copy.size(), 26 + 702);
    // A new name must be one that a file could be saved under.
    const std::pair<const char*, const char*> renames[] = {
        {"R:COPY=OTHER", "63,FILE EXISTS,00,00\r"},
        {"R:KE*=OTHER", "33,SNERR INVAL FILE NAME,00,00\r"},
        {"R:KE?P=OTHER", "33,SNERR INVAL FILE NAME,00,00\r"},
        {"R:C*=COPY", "33,SNERR INVAL FILE NAME,00,00\r"},
    };
    for (const auto& [line, message] : renames) {
        EXPECT_EQ(call(command(line)), message);
        EXPECT_THAT(names_in(folder), ElementsAre("COPY.P00", "other")) << line;
    }
    EXPECT_EQ(read_file("folder/COPY.P00"), copy);
    EXPECT_EQ(read_text("folder/other"), "OTHER");
}

TEST_F(KernalDisk, AHostFolderWithoutRoomForAnotherFileIsFull) {
    const std::string folder = serve_new_folder("folder");
    test_machine_poke(0x5000, bytes_of(code));
    // No inodes left on the disk, or none left in the user's quota.
    for (const int error : {ENOSPC, EDQUOT}) {
        refuse_new_files(error);
        for (const int save_p00 : {1, 0}) {
            resources_set_value("FSDevice8SaveP00", save_p00);
            EXPECT_EQ(call(save_copy()), "72,DISK FULL,00,00\r") << error << ' ' << save_p00;
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(KernalDisk, AFileCutShortIsRemovedUnderTheNameItHasNowAndNoOtherFileInItsPlace) {
    file_system_detach_disk(8);
    test_machine_poke(0x5000, bytes_of(code));
    const std::string whole = "\x00\x50"s + code;
    // The signature, the name in 16 bytes and a zero behind it, and the record length.
    const std::string container = "C64File\0CUT"s + std::string(13 + 1 + 1, '\0') + whole;
    // While "CUT" is still being written, it is renamed or scratched, and a new "CUT" is saved.
    const struct {
        int save_p00;
        const char* line;
        const char* answer;
        const char* host_name;
        const std::string& saved;
    } cases[] = {
        {0, "R:OTHER=CUT", "00,OK,00,00\r", "cut", whole},
        {0, "S:CUT", "01,FILES SCRATCHED,00,00\r", "cut", whole},
        {1, "R:OTHER=CUT", "00,OK,00,00\r", "CUT.P00", container},
        {1, "S:CUT", "01,FILES SCRATCHED,00,00\r", "CUT.P00", container},
    };
    int folders = 0;
    for (const auto& [save_p00, line, answer, host_name, saved] : cases) {
        // The first file is never closed, or its close fails for want of room.
        for (const bool closes : {false, true}) {
            const std::string folder = serve_new_folder(util_format("folder%d", ++folders));
            resources_set_value("FSDevice8SaveP00", save_p00);
            // A lambda cannot capture a structured binding, only a copy of it.
            const auto cut_and_leave = [&, command_line = line] {
                call(R"(
        open_file 2, name, end
        jsr OPEN
        send 2, $5000, $5028
        rts
name:   .byte "CUT,P,W"
end:)");
                std::cerr << call(command(command_line)) << call(save_copy(700, "CUT"));
                if (closes) {
                    // The disk fills up only once the program is assembled, and is emptied before
                    // the answers go out.
                    const program_t close = test_machine_load(routines + R"(
        lda #3
        jsr CLOSE
        open_file 15, end, end
        jsr OPEN
        ldx #16
        jsr receive
done:   jmp done
end:)"s);
                    {
                        const full_disk_t full(20);
                        test_machine_run_until(
                            [&] { return maincpu_regs.pc == close.symbols.at("done"); });
                    }
                    std::cerr << received();
                }
                test_window.answer = answer_t::yes;
                ui_request_exit();
                ui_dispatch_events();
            };
            const std::string messages =
                answer + "00,OK,00,00\r"s + (closes ? "72,DISK FULL,00,00\r" : "");
            EXPECT_EXIT(cut_and_leave(), testing::ExitedWithCode(0), "^" + messages + "$")
                << line << ' ' << closes;
            EXPECT_THAT(files_in(folder), ElementsAre(testing::Pair(host_name, saved)))
                << line << ' ' << closes;
        }
    }
}

TEST_F(KernalDisk, LoadsTheDirectory) {
    call(R"(
        open_file 0, name, end
        ldx #$00
        ldy #$50
        jmp LOAD
name:   .byte "$"
end:)");
    EXPECT_EQ(ram(0x5005, 10), "\"TEST DISK");
    EXPECT_EQ(ram(0x5000 + 30 + 2, 14), "\3\0   \"PROGRAM\""s);
    EXPECT_EQ(ram(0x5000 + 62 + 2, 14), "\x95\2BLOCKS FREE.");
}

TEST_F(KernalDisk, AMissingFileIsExplainedOnTheStatusChannel) {
    EXPECT_EQ(call(R"(
        open_file 0, name, end
        jsr LOAD
        sta $c800
        open_file 15, end, end
        jsr OPEN
        ldx #16
        jmp receive
name:   .byte "NONE"
end:)"),
              "62,FILE NOT FOUND,00,00\r");
    EXPECT_EQ(mem_ram[0xc800], 4);
}

TEST_F(KernalDisk, ADataFileGoesOutAndComesBackOnEitherDevice) {
    const std::string program = R"(
        open_file 2, name, text
        jsr OPEN
        send 2, text, end
        lda #3
        jsr CLOSE
        open_file 2, name, mode
        jsr OPEN
        ldx #3
        jsr receive
        lda #3
        jmp CLOSE
name:   .byte "DATA,S"
mode:   .byte ",W"
text:   .byte "HELLO", 0, 13
end:)";
    EXPECT_EQ(call(program), "HELLO\0\r"s);
    EXPECT_EQ(read_disk_file(path, "DATA"), bytes_of("HELLO\0\r"s));

    file_system_detach_disk(8);
    resources_set_value("FSDevice8Dir", scratch_dir());
    EXPECT_EQ(call(program), "HELLO\0\r"s);
    EXPECT_EQ(read_text("DATA.S00").substr(26), "HELLO\0\r"s);
}

TEST_F(KernalDisk, ABlockIsReadChangedAndWrittenElsewhere) {
    const std::string received = call(R"(
        open_file 15, end, end
        jsr OPEN
        open_file 5, buffer, read
        jsr OPEN
        send 15, read, write
        ldx #6
        jsr receive
        send 15, read, write
        send 5, text, end
        send 15, write, text
        rts
buffer: .byte "#"
read:   .byte "U1 5  0  17  0 ", 13
write:  .byte "U2:5,0,3,4"
text:   .byte "NEW"
end:)");
    const std::string first_block = "\x11\x01\x00\x50"s + code.substr(0, 252);
    EXPECT_EQ(received, first_block);
    EXPECT_EQ(stored(3, 4, 0, 256), bytes_of("NEW" + first_block.substr(3)));
}

} // namespace
