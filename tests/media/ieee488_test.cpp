/*
 * Runs small 6502 programs against the IEEE-488 interface cartridge and checks what arrives on the
 * bus, in the disk image and in memory. Programs are put together as text and end with the bus
 * routines from ieee488.inc. The Tpi tests mostly skip the processor and use the chip's registers
 * directly, where both the order of accesses and the reads themselves change its state.
 */
#include "media/bus/ieee488.h"

#include <gmock/gmock.h>

#include "machine/cartridge/cartridge.h"
#include "media/bus/tpi.h"
#include "services/util.h"
#include "support/disk_images.h"
#include "support/test_machine.h"

using testing::ElementsAre;

namespace {

// Register numbers for tpi_store and tpi_read, counted from 0 to 7, so the order must stay.
enum : uint8_t { PA, PB, PC, DDRA, DDRB, DDRC, CR, AIR };

// The ROM is filled with 0x55 so that a read tells it from RAM. A failed assertion leaves only
// this function, not the test that called it.
void boot_with_interface(const std::vector<std::string>& options = {}) {
    test_machine_boot(options);
    ASSERT_TRUE(cartridge_attach_image(CARTRIDGE_IEEE488, write_file("rom", bytes_t(4096, 0x55))));
}

// The routines are included behind the rts, so the program cannot run on into them.
void run(const std::string& source) {
    test_machine_call(source + "\n rts\n include \"ieee488.inc\"");
}

// LISTEN 8, a secondary address, some bytes, UNLISTEN.
void send(uint8_t secondary, std::string_view bytes) {
    std::string source =
        util_format("lda #$28\n jsr ieee_command\n lda #%d\n jsr ieee_last_command\n", secondary);
    for (const char byte : bytes)
        source += util_format("lda #%d\n jsr ieee_send\n", byte);
    run(source + "lda #$3f\n jsr ieee_last_command");
}

} // namespace

TEST(Ieee488, AProgramWritesAFileToTheVirtualDriveAndReadsItBackUpToEoi) {
    const std::string disk = make_disk("a.d64");
    boot_with_interface({"-8", disk});
    // The high half of the secondary address selects the action and the low half the channel: 0xF2
    // opens channel 2, 0x62 carries its data and 0xE2 closes it.
    send(0xF2, "NOTE,S,W");
    send(0x62, "HELLO");
    send(0xE2, "");
    EXPECT_THAT(read_disk_file(disk, "NOTE,S").value(), ElementsAre('H', 'E', 'L', 'L', 'O'));

    send(0xF2, "NOTE,S");
    // Carry is set with the last byte. Neither sta nor inx changes it, so that byte is stored and
    // counted before the loop ends, and X holds the length, 5.
    run(R"(
            lda #$48
            jsr ieee_command
            lda #$62
            jsr ieee_command
            jsr ieee_turn_around
            ldx #0
    next:   jsr ieee_receive
            sta $4000,x
            inx
            bcc next
            lda #$5f
            jsr ieee_last_command)");
    EXPECT_EQ(util_as_text(test_machine_peek(0x4000, maincpu_regs.x)), "HELLO");
    for (const auto line : {ieee488_atn, ieee488_dav, ieee488_ndac, ieee488_nrfd, ieee488_eoi})
        EXPECT_FALSE(ieee488_is_asserted(line)) << line;
}

TEST(Ieee488, NobodyTalksForAnAbsentUnit) {
    boot_with_interface();
    // $4c calls unit 12 to talk, where nothing is attached.
    run("lda #$4c\n jsr ieee_command\n lda #$60\n jsr ieee_command\n jsr ieee_turn_around\n"
        "lda #$88\n sta tpi_pa");
    EXPECT_FALSE(ieee488_is_asserted(ieee488_dav));
    EXPECT_EQ(ieee488_data(), ieee488_no_data);
}

TEST(Tpi, Pc3SwitchesTheRomAndOnlyARealReadModifyWriteStoresTwice) {
    boot_with_interface();
    mem_ram[0x8000] = 0xAA;
    tpi_store(DDRC, 0xFF);
    EXPECT_EQ(mem_read(0x8000), 0xAA);
    tpi_store(PC, 0x08);
    EXPECT_EQ(mem_read(0x8000), 0x55);

    // In interrupt mode each write to PC can only clear latches, so a stray one shows.
    tpi_store(CR, 0x01);
    tpi_read(CR);
    // Not zero, yet no sign of a second store: the latch in bit 3 survives and 0xC8 is read.
    maincpu_rmw_flag = -1;
    tpi_store(PC, 0xFF);
    EXPECT_EQ(tpi_read(PC), 0xC8);
    // The stray write repeats the value last read. Reading this register first makes that a value
    // with bit 3 clear, so the latch is lost and 0xC0 remains.
    tpi_read(CR);
    maincpu_rmw_flag = 1;
    tpi_store(PC, 0xFF);
    EXPECT_EQ(tpi_read(PC), 0xC0);
}

TEST(Tpi, InterruptsAreServedByPriority) {
    tpi_store(CR, 0x03);
    tpi_store(DDRC, 0x1F);
    tpi_set_int(1, true);
    tpi_set_int(3, true);
    EXPECT_EQ(tpi_read(PC), 0xEA);
    EXPECT_EQ(tpi_read(AIR), 0x08);
    EXPECT_EQ(tpi_read(AIR), 0x00);
    tpi_store(AIR, 0);
    EXPECT_EQ(tpi_read(AIR), 0x02);
}

TEST(Tpi, ASnapshotBringsTheLinesBackAndAShortOneChangesNothing) {
    boot_with_interface();
    run("lda #$2a\n sta tpi_pa\n lda #$ff\n sta tpi_ddra\n sta tpi_ddrb\n lda #$12\n sta tpi_pb");
    snapshot_t snapshot = snapshot_create("", {1, 0}, "C64");
    ASSERT_TRUE(tpi_write_snapshot_module(snapshot));
    snapshot.writing = false;
    // The copy loses its last byte. Reading it has to fail before any line is set, so DAV stays
    // released as the reset left it; the whole snapshot then asserts it again.
    snapshot_t cut = snapshot;
    cut.data.pop_back();
    --cut.data[37 + 18];

    tpi_reset();
    EXPECT_FALSE(tpi_read_snapshot_module(cut));
    EXPECT_FALSE(ieee488_is_asserted(ieee488_dav));
    EXPECT_TRUE(tpi_read_snapshot_module(snapshot));
    EXPECT_TRUE(ieee488_is_asserted(ieee488_dav));
    EXPECT_EQ(ieee488_data(), 0x12);
}
