/*
 * Runs the assembler of the monitor against its disassembler, so that text made from an opcode
 * must turn back into bytes, and checks part of the same text with DASM as an independent judge.
 * Two helpers give the text and the bytes of an opcode with the fixed operand $34 $12 at one
 * origin, and they have to agree on it. The later tests compare whole monitor sessions, in which
 * the commands depend on the address and labels left by those before. Each test calls
 * stand_before() before it types a command.
 */
#include "transcript.h"

#include "monitor/disassembler.h"
#include "monitor/opcodes.h"
#include "services/util.h"
#include "support/assemble.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <set>

namespace {

constexpr uint16_t origin = 0x1000;

/// Returns the mnemonic and operand of an opcode that is followed by $34 $12.
std::string text_of(int opcode) {
    // The bytes take 8 columns, as in "8D 01 10", and three spaces follow.
    constexpr size_t mnemonic_column = 11;
    return mon_format_instruction({MEMSPACE_COMPUTER, origin}, u8(opcode), 0x34, 0x12)
        .substr(mnemonic_column);
}

bytes_t bytes_of(int opcode) {
    bytes_t bytes = {u8(opcode), 0x34, 0x12};
    // Cuts the operand to what the addressing mode uses: one byte in all for implied, two for zero
    // page, three for absolute.
    bytes.resize(opcode_mode_length(opcode_get_info(u8(opcode)).mode));
    return bytes;
}

} // namespace

TEST(MonitorAssembler, EveryDisassemblyAssemblesToTheLowestOpcodeThatShowsSo) {
    stand_before();
    std::set<std::string> seen;
    for (int opcode = 0; opcode < 256; ++opcode) {
        // Opcodes are visited in rising order, so the first one to show a text is the lowest.
        // Later ones with the same text are skipped, as the assembler cannot return them.
        if (!seen.insert(text_of(opcode)).second)
            continue;
        // The filling shows that the assembler writes no byte behind the instruction; the expected
        // bytes are padded with it to match.
        EXPECT_EQ(output_of("f 1000 1003 ee; a 1000 " + text_of(opcode)), "");
        bytes_t expected = bytes_of(opcode);
        expected.resize(4, 0xEE);
        EXPECT_EQ(test_machine_peek(origin, 4), expected) << text_of(opcode);
    }
    // The doubles are 11 of JAM, 21 of NOOP and one of ANC.
    EXPECT_EQ(seen.size(), 256 - 33);
}

TEST(MonitorAssembler, DasmAgreesOnTheDocumentedOpcodes) {
    // The spaces at both ends let a search for " NOP " match whole words only, so NOOP does not
    // exclude NOP.
    const std::string undocumented = " JAM NOOP SLO RLA SRE RRA DCP ISB SAX LAX ANC ASR ARR ANE LXA"
                                     " SBX USBC SHA SHS SHY SHX LAS ";
    std::string source;
    bytes_t expected;
    int count = 0;
    for (int opcode = 0; opcode < 256; ++opcode) {
        const char* mnemonic = opcode_get_info(u8(opcode)).mnemonic;
        if (undocumented.find(util_format(" %s ", mnemonic)) != std::string::npos)
            continue;
        // The source puts the instructions one behind the other, so a branch target must be
        // relative. $1036 is the origin plus 2 bytes of instruction plus $34, hence .+$36. DASM
        // also gets the accumulator forms without their A.
        const std::string text =
            util_subst(util_subst(text_of(opcode), "$1036", ".+$36"), " A", "");
        source += " " + text + "\n";
        const bytes_t bytes = bytes_of(opcode);
        expected.insert(expected.end(), bytes.begin(), bytes.end());
        ++count;
    }
    EXPECT_EQ(count, 151);
    EXPECT_EQ(assemble(source).code, expected);
}

TEST(MonitorAssembler, ShorthandsAndLimitsOfOperands) {
    const char* const invalid = "Instruction not valid.\n";
    const char* const too_far = "Branch offset too large.\n";
    // A branch counts from the next instruction at $1002. It reaches $1002 + $7F = $1081 and $1002
    // - $80 = $0F82, and one byte further on either side is refused.
    const struct {
        const char* text;
        bytes_t bytes;
        const char* output = "";
    } cases[] = {
        {"bne 1000", {0xD0, 0xFE}},       {"bne 1081", {0xD0, 0x7F}},
        {"bne f82", {0xD0, 0x80}},        {"bne 1082", {}, too_far},
        {"bne f81", {}, too_far},         {"asl", {0x0A}},
        {"lda a", {0xA5, 0x0A}},          {"jsr a", {0x20, 0x0A, 0x00}},
        {"lda#a", {0xA9, 0x0A}},          {"lda a,x", {0xB5, 0x0A}},
        {"dec $dec", {0xCE, 0xEC, 0x0D}}, {"ldx 100 , y", {0xBE, 0x00, 0x01}},
        {"jmp $0010", {}, invalid},       {"lda 10,y", {}, invalid},
        {"lda (100,x)", {}, invalid},     {"lda (100),y", {}, invalid},
    };
    stand_before();
    // The row is copied, not referenced, because its bytes are padded below. An empty list becomes
    // four filling bytes, which means that a refused line writes nothing.
    for (auto [text, bytes, output] : cases) {
        EXPECT_EQ(output_of(std::string("f 1000 1003 ee; a 1000 ") + text), output) << text;
        bytes.resize(4, 0xEE);
        EXPECT_EQ(test_machine_peek(origin, 4), bytes) << text;
    }
}

TEST(MonitorAssembler, AssemblyModeLastsUntilAnEmptyLineAListOrAMistake) {
    stand_before();
    // Numbers are hexadecimal, so #100 is 256 and does not fit. The command before it on the same
    // line has already been entered, which is why the prompt moves on no further than $1006 plus
    // nothing for the failed line.
    expect_transcript(R"(
** Monitor
(C:$c000) a 1000 lda #1
.1002  foo
Instruction not valid.
.1002  rol a
.1003
(C:$1003) a 1003 asl a : inx
(C:$1005) a 1005 jam :
(C:$1006) a 1006 nop : lda #100
ERROR -- Immediate argument too large:
  a 1006 nop : lda #100
                    ^
(C:$1006) al 1006 .next
(C:$1006) a .next
.1006  m 1000
ERROR -- Wrong syntax:
  m 1000
  ^
(C:$1006) d 1000 1004
.C:1000   A9 01      LDA #$01
.C:1002   2A         ROL A
.C:1003   0A         ASL A
.C:1004   E8         INX
.C:1005   02         JAM
(C:$1006) f 1006 10ff ea; d
)" + [] {
        // The listing continues at $1006, where the label gets a line of its own. It then shows 41
        // one-byte instructions up to $102e and leaves the prompt at $102f.
        std::string nops = ".C:1006   .next:\n";
        for (int address = 0x1006; address <= 0x1006 + 40; ++address)
            nops += util_format(".C:%04x   EA         NOP\n", address);
        return nops;
    }() + "(C:$102f) x\n");
}

TEST(MonitorLabels, NameOperandsAndAddressesOfTheirOwnSpace) {
    stand_before(R"(
            lda ($fb),y
            sta $1001
            sta $1001,x
            bne $c000
            rts)");
    // After .start moves to $2000, the name means the new address while $c000 is still shown with
    // it, and deleting the label brings the old meaning back. For $1000 the newest label wins. An
    // indexed operand does not get the "+1" form, and the label of the drive does not appear in
    // the computer's code.
    expect_transcript(R"(
** Monitor
(C:$c000) al fb .ptr; al 1000 .word; al c000 .start; al 8:1001 .drive
(C:$c000) al 2000 .start; al 1000 .newer
Changing address of label .start from $c000 to $2000
Warning: label(s) for address $1000 already exist.
(C:$c000) d c000 c008
.C:c000   .start:
.C:c000   B1 FB      LDA (.ptr),Y
.C:c002   8D 01 10   STA .newer+1
.C:c005   9D 01 10   STA $1001,X
.C:c008   D0 F6      BNE .start
(C:$c00a) break .start; dl .start; break .start
BREAK: 1 A:$2000   enabled
BREAK: 2 A:$c000   enabled
(C:$c00a) dl .newer; dl .Word; dl .drive; shl ; shl 8:
Symbol .Word not found.
Symbol .drive not found.
$c000 .start
$1000 .word
$00fb .ptr
$1001 .drive
(C:$c00a) x
)");
    EXPECT_EQ(mon_format_instruction({MEMSPACE_DISK8, 0}, 0x8D, 0x01, 0x10),
              "8D 01 10   STA .drive");
    // The name is far longer than a line of text, and it must come through the disassembly uncut.
    // $1234 is the operand that text_of() uses.
    const std::string long_name = "." + std::string(5000, 'n');
    output_of("al 1234 " + long_name);
    EXPECT_EQ(text_of(0x6C), "JMP (" + long_name + ")");
}
