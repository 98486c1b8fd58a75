// Bytes on their way between a drive and the computer.

#include "drive/unit.h"
#include "media/attach.h"
#include "media/bus/ieee488.h"
#include "services/resources.h"
#include "transfers.h"

#include <gmock/gmock.h>

namespace {

struct load_case_t {
    const char* name;
    disk_image_type_t image;
    std::vector<std::string> options;
};

class KernalLoad : public testing::TestWithParam<load_case_t> {};

TEST_P(KernalLoad, ReadsAFileFromTheSurface) {
    // The first file takes up track 17, and pushes ours to the other side of the directory.
    const std::string disk = make_disk(
        "disk", {{"FILLER", patterned_bytes(20 * 254)}, file_to_load()}, GetParam().image);
    test_machine_start(test_drive_options(GetParam().options), test_roms_t::free);
    ASSERT_TRUE(file_system_attach_disk(8, disk));
    test_machine_run_until_screen("READY.");

    start_kernal_load();
    EXPECT_TRUE(kernal_load_succeeds());
    EXPECT_EQ(test_drive_peek(test_drive_buffer + 2, 3),
              test_machine_peek(received_start + 2 * 254 - 2, 3));
}

INSTANTIATE_TEST_SUITE_P(
    Drives, KernalLoad,
    testing::Values(
        load_case_t{"D64NoTrapsPal", DISK_IMAGE_TYPE_D64, {"-drive8idle", "0"}},
        load_case_t{"D64SkipCyclesNtsc", DISK_IMAGE_TYPE_D64, {"-drive8idle", "1", "-ntscdrive"}},
        load_case_t{"D64TrapIdlePal", DISK_IMAGE_TYPE_D64, {}},
        load_case_t{"G64NoTrapsNtsc", DISK_IMAGE_TYPE_G64, {"-drive8idle", "0", "-ntscdrive"}},
        load_case_t{"G64SkipCyclesPal", DISK_IMAGE_TYPE_G64, {"-drive8idle", "1"}},
        load_case_t{"G64TrapIdleNtsc", DISK_IMAGE_TYPE_G64, {"-ntscdrive"}},
        load_case_t{"D71In1571", DISK_IMAGE_TYPE_D71, {"-drive8type", "1571"}}),
    [](const auto& test) { return test.param.name; });

TEST(SerialBus, TwoDrivesAnswerEachToItsOwnAddress) {
    test_machine_start(test_drive_options({"-drive9type", "1542"}), test_roms_t::free);
    ASSERT_TRUE(file_system_attach_disk(8, make_disk("empty.d64")));
    ASSERT_TRUE(file_system_attach_disk(9, make_disk("game.d64", {file_to_load()})));
    test_machine_run_until_screen("READY.");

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
    start_two_bit_transfer();
    test_machine_run(100);
    EXPECT_NE(finish_transfer(256), block);
}

/// Sets ATN, and returns CLK and DATA as the computer then reads them.
int lines_after(bool atn) {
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
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(mem_ram[received_start + i], 255 - i);
}

// In these tests we are the controller of the IEEE-488 bus.

void set_line(ieee488_line_t line, bool asserted) {
    test_drive_run(200);
    ieee488_set_line(IEEE488_PARTICIPANT_COMPUTER, line, asserted);
}

std::pair<bool, bool> nrfd_and_ndac() {
    return {ieee488_is_asserted(ieee488_nrfd), ieee488_is_asserted(ieee488_ndac)};
}

void send_command(uint8_t command) {
    set_line(ieee488_atn, true);
    EXPECT_EQ(nrfd_and_ndac(), std::pair(true, true)) << "before the DOS has run";
    test_drive_run(200);
    EXPECT_EQ(nrfd_and_ndac(), std::pair(false, true));
    ieee488_set_bus(IEEE488_PARTICIPANT_COMPUTER, u8(~command));
    set_line(ieee488_dav, true);
    test_drive_run(200);
    EXPECT_EQ(nrfd_and_ndac(), std::pair(true, false));
    set_line(ieee488_dav, false);
    ieee488_set_bus(IEEE488_PARTICIPANT_COMPUTER, ieee488_no_data);
    set_line(ieee488_ndac, true);
    set_line(ieee488_atn, false);
}

uint8_t receive_last_byte() {
    test_drive_run(200);
    EXPECT_TRUE(ieee488_is_asserted(ieee488_dav) && ieee488_is_asserted(ieee488_eoi));
    const uint8_t byte = u8(~ieee488_data());
    set_line(ieee488_ndac, false);
    test_drive_run(200);
    EXPECT_FALSE(ieee488_is_asserted(ieee488_dav));
    return byte;
}

TEST(IeeeBus, A2031TakesACommandAndAnswers) {
    test_drive_boot(DRIVE_TYPE_2031, {"+virtualdev"});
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
        put BUS,$03
valid:  bit BUS
        bvs valid
        lda VIA1+PRA
        tay
        put BUS,$05
ended:  bit BUS
        bmi ended
        dey                     ; the lines are inverted, so this adds 1
        sty VIA1+PRA
        put VIA1+DDRA,$ff
        put BUS,$10
        put VIA1+DDRB,$59
taken:  lda BUS
        and #$04
        beq taken
        put BUS,$58
        rts)");
    send_command(0x48);
    EXPECT_EQ(receive_last_byte(), 0x49);
    EXPECT_EQ(test_drive_finish(), bytes_t{0});
}

TEST(IeeeBus, An8050TakesACommandInItsInterruptAndAnswers) {
    test_drive_boot(DRIVE_TYPE_8050, {"+virtualdev"});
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
        put CONTROL,$1f
valid:  bit CONTROL
        bvs valid
        ldy $0200
        put CONTROL,$19
ended:  bit CONTROL
        bmi ended
        dey
        sty $0202
        put $0203,$ff
        put CONTROL,$04
taken:  bit CONTROL+2
        bvc taken
        put CONTROL,$1c
        pla
        pla
        pla
        rts)");
    send_command(0x48);
    EXPECT_EQ(receive_last_byte(), 0x49);
    EXPECT_EQ(test_drive_finish(), bytes_t{0x40});
}

TEST(IeeeBus, ADriveLeavesAloneTheBusThatItIsNotOn) {
    test_drive_boot(DRIVE_TYPE_1001, {"+virtualdev"});
    EXPECT_EQ(nrfd_and_ndac(), std::pair(true, true));
    EXPECT_EQ(lines_after(true), both_high);

    ASSERT_TRUE(resources_set_value("DriveTrueEmulation", 0));
    EXPECT_EQ(nrfd_and_ndac(), std::pair(false, false));

    ASSERT_TRUE(resources_set_value("Drive8Type", 1541));
    ASSERT_TRUE(resources_set_value("DriveTrueEmulation", 1));
    test_drive_run(1000);
    EXPECT_EQ(nrfd_and_ndac(), std::pair(false, false));
}

} // namespace
