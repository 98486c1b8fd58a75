// Bytes on their way between a drive and the computer.

#include "drive/unit.h"
#include "media/attach.h"
#include "media/bus/ieee488.h"
#include "services/resources.h"
#include "services/util.h"
#include "transfers.h"

#include <gmock/gmock.h>

namespace {

void expect_kernal_load(disk_image_type_t image, const std::vector<std::string>& options) {
    // The first file takes up track 17, and pushes ours to the other side of the directory.
    const std::string disk =
        make_disk("disk", {{"FILLER", patterned_bytes(20 * 254)}, file_to_load()}, image);
    test_machine_start(test_drive_options(options), test_roms_t::free);
    ASSERT_TRUE(file_system_attach_disk(8, disk));
    test_machine_run_until_screen("READY.");

    start_kernal_load();
    EXPECT_TRUE(kernal_load_succeeds());
    // The buffer should hold the file's third sector, which starts with a two-byte link. The load
    // address takes two bytes of the first sector and is not stored, so the third sector's data
    // begins 2 * 254 - 2 = 506 bytes into the received file.
    EXPECT_EQ(test_drive_peek(test_drive_buffer + 2, 3),
              test_machine_peek(received_start + 2 * 254 - 2, 3));
}

/// An image, an idle method and a sync factor.
class KernalLoad : public testing::TestWithParam<std::tuple<disk_image_type_t, int, std::string>> {
};

TEST_P(KernalLoad, ReadsAFileFromTheSurface) {
    const auto& [image, idle_method, sync] = GetParam();
    expect_kernal_load(image, {"-drive8idle", std::to_string(idle_method), "-" + sync + "drive"});
}

// GoogleTest needs unique names of letters, digits and underscores, so all three parameters go in,
// ending for instance in "_idle1_pal".
std::string load_name(const testing::TestParamInfo<KernalLoad::ParamType>& test) {
    const auto& [image, idle_method, sync] = test.param;
    return util_format("%s_idle%d_%s", disk_image_type_name(image), idle_method, sync.c_str());
}

INSTANTIATE_TEST_SUITE_P(Drives, KernalLoad,
                         testing::Combine(testing::Values(DISK_IMAGE_TYPE_D64, DISK_IMAGE_TYPE_G64),
                                          testing::Values(0, 1, 2), testing::Values("pal", "ntsc")),
                         load_name);

TEST(Drive1571, ServesAFileFromAD71) {
    expect_kernal_load(DISK_IMAGE_TYPE_D71, {"-drive8type", "1571"});
}

TEST(SerialBus, TwoDrivesAnswerEachToItsOwnAddress) {
    test_machine_start(test_drive_options({"-drive9type", "1542"}), test_roms_t::free);
    ASSERT_TRUE(file_system_attach_disk(8, make_disk("empty.d64")));
    ASSERT_TRUE(file_system_attach_disk(9, make_disk("game.d64", {file_to_load()})));
    test_machine_run_until_screen("READY.");

    // The disk in drive 8 is empty, so a load that succeeds here would mean that the wrong drive
    // answered.
    start_kernal_load(8);
    EXPECT_FALSE(kernal_load_succeeds());
    start_kernal_load(9);
    test_machine_run(100);
    EXPECT_TRUE(kernal_load_succeeds());
}

TEST(SerialBus, TwoBitTransferDependsOnTheDrivesPace) {
    test_drive_boot(DRIVE_TYPE_1541);
    const bytes_t block = patterned_bytes(256);
    test_drive_poke(test_drive_buffer, block);
    start_two_bit_transfer();
    EXPECT_EQ(finish_transfer(256), block);

    // A drive that is a tenth too fast has moved on before the last pair is read.
    ASSERT_TRUE(resources_set_value("DriveSyncFactor", 73000));
    // The block is not poked again, so the pace alone differs from the first transfer.
    start_two_bit_transfer();
    test_machine_run(100);
    EXPECT_NE(finish_transfer(256), block);
}

/// Sets ATN, and returns CLK and DATA as the computer then reads them.
int lines_after(bool atn) {
    // Bit 3 of CIA 2's port A pulls ATN; bits 0 and 1 stay set in both values because they choose
    // the VIC's bank. With $3f as direction, bits 6 and 7 are inputs and read CLK and DATA, 1
    // meaning high.
    test_machine_call(std::string("lda #") + (atn ? "$0b" : "$03") + R"(
        sta $dd00
        lda #$3f
        sta $dd02
        lda $dd00
        and #$c0
        rts)");
    return maincpu_regs.a;
}

constexpr int data_low = 0x40;
constexpr int both_high = 0xC0;

// DATA is pulled by a gate whenever ATN and ATN_ACK differ, even with no drive program running. So
// it goes low on ATN, high once the program sets ATN_ACK, and low again when ATN goes while
// ATN_ACK stays. The noted $82 is the flag of the ATN edge, and $90 shows ATN and ATN_ACK both
// set.
TEST(SerialBus, A1541PullsDataUntilItHasAcknowledgedAtn) {
    test_drive_boot(DRIVE_TYPE_1541);
    test_drive_call("rts");
    EXPECT_EQ(lines_after(false), both_high);
    EXPECT_EQ(lines_after(true), data_low);
    EXPECT_EQ(test_drive_call("lda VIA1+IFR\n note\n put BUS,ATN_ACK\n lda BUS\n note\n rts"),
              (bytes_t{0x82, 0x90}));
    EXPECT_EQ(lines_after(true), both_high);
    EXPECT_EQ(lines_after(false), data_low);

    // A drive that is switched off lets go.
    ASSERT_TRUE(resources_set_value("Drive8Type", 0));
    EXPECT_EQ(lines_after(false), both_high);
}

// Here DATA is pulled only while ATN and ATN_ACK are both set. The edge of ATN still sets flag $10
// when unarmed, and reading $400d clears it. Releasing ATN sets no flag, hence the final 0.
TEST(SerialBus, A1581AnswersAtnOnlyWhileArmed) {
    test_drive_boot(DRIVE_TYPE_1581);
    EXPECT_EQ(lines_after(false), both_high);
    test_drive_call("put $4001,0\n put $4003,$1a\n lda $400d\n rts");
    EXPECT_EQ(lines_after(true), both_high);
    EXPECT_EQ(test_drive_call("lda $400d\n note\n put $4001,ATN_ACK\n lda $4001\n note\n rts"),
              (bytes_t{0x10, 0x91}));
    EXPECT_EQ(lines_after(true), data_low);
    EXPECT_EQ(lines_after(false), both_high);
    EXPECT_EQ(test_drive_peek(0x400D, 1), bytes_t{0});
}

// Each side's access to its port pulses a line that sets flag $10 on the other side, and each
// waits for that flag before going on. To turn round, the computer first makes its port an input
// and then reads it; that pulse lets the drive switch to output, so the two do not drive the cable
// together.
TEST(ParallelCable, CarriesBytesBothWaysWithHandshakes) {
    test_drive_boot(DRIVE_TYPE_1541, {"-parallel8"});
    // The drive takes 256 bytes and sends them back inverted.
    test_drive_load(R"(
        put VIA1+DDRA,0
        put VIA1+PCR,$0a        ; CA2 pulses
        ldy #0
take:   jsr strobe
        lda VIA1+PRA
        eor #$ff
        sta BUFFER,y
        iny
        bne take
        jsr strobe
        put VIA1+DDRA,$ff
give:   lda BUFFER,y
        sta VIA1+PRA
        jsr strobe
        iny
        bne give
        rts
strobe: lda #$10
wait:   bit VIA1+IFR
        beq wait
        sta VIA1+IFR
        rts)");
    test_machine_call(R"(
        lda #$ff
        sta $dd03
        ldy #0
give:   sty $dd01
        jsr flag
        iny
        bne give
        sty $dd03
        lda $dd01
take:   jsr flag
        lda $dd01
        sta $4000,y
        iny
        bne take
        rts
flag:   lda $dd0d
        and #$10
        beq flag
        rts)");
    // Byte 5, for instance, comes back as 5 ^ $ff = 250.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(mem_ram[received_start + i], 255 - i);
}

// The first field names the test and the second is a command line option. There must be at least
// one command, as the answer is made from the last: $6F gives $70.
struct talk_case_t {
    const char* name;
    const char* virtual_devices;
    bytes_t commands;
};

/// The computer tells unit 8 to talk, through the cartridge's TPI. The drive's program notes the
/// commands, and answers with the last of them plus 1.
class IeeeTalk : public testing::TestWithParam<talk_case_t> {
protected:
    /// The virtual drive has a disk too, and so might have something to say.
    static void boot(drive_type_t type) {
        test_drive_boot(type, {GetParam().virtual_devices, "-8", make_disk("disk.d64")});
    }

    // The argument holds what the drive's program notes before the first command; the commands are
    // appended to it. The drive runs first so that its program is already waiting when ATN comes.
    static void expect_exchange(bytes_t noted_first) {
        test_drive_run(200);
        std::string source = R"(
            lda #idle_talker ^ pin_atn
            sta tpi_pa
            lda #$3b
            sta tpi_ddra
            lda tpi_pa
            and #pin_nrfd | pin_ndac
            sta $4000
        )";
        for (const uint8_t command : GetParam().commands) {
            source += " lda #" + std::to_string(command) + "\n jsr ieee_command\n";
            noted_first.push_back(command);
        }
        // The included subroutines stand behind the rts, so the program does not run into them.
        test_machine_call(source + R"(
            jsr ieee_turn_around
            jsr ieee_receive
            sta $4001
            rts
            include "ieee488.inc")");
        EXPECT_EQ(mem_ram[0x4000], 0) << "gates hold both lines until the DOS has seen ATN";
        EXPECT_EQ(mem_ram[0x4001], GetParam().commands.back() + 1);
        EXPECT_TRUE(maincpu_regs.flag(flag_carry)) << "EOI";
        EXPECT_EQ(test_drive_finish(), noted_first);
    }
};

TEST_P(IeeeTalk, A2031TakesCommandsAndAnswers) {
    boot(DRIVE_TYPE_2031);
    // In BUS, bit 7 tells that ATN is set and bit 6 is high while no byte is valid. For each
    // command the program offers to take a byte, waits for bit 6 to fall, reads, acknowledges and
    // waits for it to rise. Once ATN goes it becomes the talker: it waits for bit 1 (ready) before
    // it marks its byte valid, and for bit 2 (taken) before it withdraws it.
    test_drive_load(R"(
        put VIA1+PCR,$0d        ; CA2 low shows the address switches
        lda BUS
        and #$03
        note
        put VIA1+PCR,$0f
        put BUS,$06
        put VIA1+DDRB,$17
atn:    lda VIA1+IFR
        beq atn
next:   put BUS,$03
valid:  bit BUS
        bpl answer
        bvs valid
        lda VIA1+PRA
        tay
        eor #$ff
        note
        put BUS,$05
gone:   bit BUS
        bvc gone
        jmp next
answer: dey                     ; the lines are inverted, so this adds 1
        sty VIA1+PRA
        put VIA1+DDRA,$ff
        put BUS,$50
        put VIA1+DDRB,$59
ready:  lda BUS
        and #$02
        beq ready
        put BUS,$10
taken:  lda BUS
        and #$04
        beq taken
        put BUS,$58
        rts)");
    expect_exchange({0});
}

TEST_P(IeeeTalk, An8050TakesCommandsInItsInterruptAndAnswers) {
    boot(DRIVE_TYPE_8050);
    // The bne loops for ever, since the last value put was not zero and cli leaves the flags it
    // tests alone. The handler does the whole exchange and does not return to that loop: three pla
    // drop the status and address that the interrupt pushed, so that rts ends the program. The
    // first note is the interrupt flag of PA7, $40.
    test_drive_load(R"(
CONTROL = $0280
        put IRQ_HANDLER,<atn
        put IRQ_HANDLER+1,>atn
        put CONTROL,$1c
        put CONTROL+1,$1f
        sta CONTROL+7           ; a rising PA7 interrupts
        cli
idle:   bne idle
atn:    lda CONTROL+5
        note
next:   put CONTROL,$1f
valid:  bit CONTROL
        bpl answer
        bvs valid
        lda $0200
        tay
        eor #$ff
        note
        put CONTROL,$19
gone:   bit CONTROL
        bvc gone
        jmp next
answer: dey
        sty $0202
        put $0203,$ff
        put CONTROL,$14
ready:  bit CONTROL+2
        bpl ready
        put CONTROL,$04
taken:  bit CONTROL+2
        bvc taken
        put CONTROL,$1c
        pla
        pla
        pla
        rts)");
    expect_exchange({0x40});
}

// Without a secondary address the virtual devices learn only after ATN that they are not meant.
INSTANTIATE_TEST_SUITE_P(
    Drives, IeeeTalk,
    testing::Values(talk_case_t{"Alone", "+virtualdev", {0x48, 0x6F}},
                    talk_case_t{"BesideVirtualDevices", "-virtualdev", {0x48, 0x6F}},
                    talk_case_t{"WithoutSecondaryAddress", "-virtualdev", {0x48}}),
    [](const auto& test) { return test.param.name; });

std::pair<bool, bool> nrfd_and_ndac() {
    return {ieee488_is_asserted(ieee488_nrfd), ieee488_is_asserted(ieee488_ndac)};
}

// An IEEE drive holds NRFD and NDAC but ignores ATN on the serial bus.
TEST(IeeeBus, ADriveLeavesAloneTheBusThatItIsNotOn) {
    test_drive_boot(DRIVE_TYPE_1001, {"+virtualdev"});
    EXPECT_EQ(nrfd_and_ndac(), std::pair(true, true));
    EXPECT_EQ(lines_after(true), both_high);

    ASSERT_TRUE(resources_set_value("DriveTrueEmulation", 0));
    EXPECT_EQ(nrfd_and_ndac(), std::pair(false, false));

    // The type changes while emulation is off, so what starts again is a serial drive, which must
    // leave both IEEE lines alone even after running a while.
    ASSERT_TRUE(resources_set_value("Drive8Type", 1541));
    ASSERT_TRUE(resources_set_value("DriveTrueEmulation", 1));
    test_drive_run(1000);
    EXPECT_EQ(nrfd_and_ndac(), std::pair(false, false));
}

} // namespace
