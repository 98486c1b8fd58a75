/*
 * Exercises the emulated memory expansion through its registers at $DF00, as a program would. A
 * transfer is set up by storing two addresses and a length, then started by the command byte, or
 * by a later store to $FF00 if the command says so. The results are seen in C64 RAM, in the
 * registers and by fetching the unit's memory back into RAM. That fetch is itself a transfer and
 * changes the registers, so tests that check both read the registers first.
 */
#include "machine/reu.h"

#include <gmock/gmock.h>

#include "machine/upcalls.h"
#include "services/bytes.h"
#include "services/resources.h"
#include "services/util.h"
#include "support/test_machine.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

constexpr uint16_t status = 0xDF00;
constexpr uint16_t command = 0xDF01;
constexpr uint16_t interrupt_mask = 0xDF09;
constexpr uint16_t address_control = 0xDF0A;

// Bit 7 requests a transfer and bit 4 starts it at once. With bit 4 clear, as in stash_later, the
// request waits for a store to $FF00.
enum : uint8_t { stash = 0x90, fetch, swap, verify };
constexpr uint8_t autoload = 0x20;
// The low two bits select the operation, so this is a stash too.
constexpr uint8_t stash_later = 0x80;

// The seven registers follow one another from $DF02: C64 address, unit address with its bank, and
// length, low bytes first.
void set_up(uint16_t c64_address, uint32_t reu_address, uint16_t length) {
    uint16_t address = 0xDF02;
    for (const uint8_t value : {lo(c64_address), hi(c64_address), lo(reu_address), hi(reu_address),
                                u8(reu_address >> 16), lo(length), hi(length)})
        mem_store(address++, value);
}

void transfer(uint8_t how, uint16_t c64_address, uint32_t reu_address, uint16_t length) {
    set_up(c64_address, reu_address, length);
    mem_store(command, how);
}

/// The registers from the command to the length.
bytes_t registers() {
    bytes_t values;
    for (uint16_t address = command; address < interrupt_mask; ++address)
        values.push_back(mem_read(address));
    return values;
}

// Uses $7000 as scratch space. The address control register must be 0 here, since a fixed address
// would spoil the copy.
bytes_t reu_bytes(uint32_t reu_address, uint16_t length) {
    transfer(fetch, 0x7000, reu_address, length);
    return test_machine_peek(0x7000, length);
}

bool irq() {
    return maincpu_int_status.irq_sources[REU_IRQ_SOURCE];
}

void start() {
    test_machine_start({"-reu"});
    test_machine_poke(0x2000, bytes_t{1, 2, 3, 4});
}

TEST(Reu, RegistersRepeatOverThePageAndSurviveResetAndSwitchingOff) {
    start();
    // This read also clears the end-of-transfer bit, which is why the status below is $10 and no
    // longer $50.
    EXPECT_EQ(mem_read(0xDF10), 0x50);
    bytes_t values;
    for (uint16_t address = 0xDFF0; address < 0xE000; ++address)
        values.push_back(mem_read(address));
    EXPECT_THAT(values, ElementsAre(0x10, 0x4A, 0, 0, 0, 0, 0xF8, 0, 0, 0x1F, 0x3F, 0xFF, 0xFF,
                                    0xFF, 0xFF, 0xFF));

    mem_store(0xDF22, 0x77);
    resources_set_value("REU", 0);
    // With the unit switched off this store must go nowhere, so the $77 stored through the
    // repeated register survives.
    mem_store(0xDF02, 0x88);
    resources_set_value("REU", 1);
    interrupt_trigger_reset(maincpu_int_status);
    maincpu_run(1);
    EXPECT_EQ(mem_read(0xDF02), 0x77);
}

TEST(Reu, StashesFetchesAndSwapsAcrossTheEndOfItsMemory) {
    start();
    transfer(stash, 0x2000, 0xFFFFFE, 4);
    // The address ran on from $FFFFFE to $000002; unused bank bits read as ones, hence $F8. The
    // length is not counted down.
    EXPECT_THAT(registers(), ElementsAre(0x10, 0x04, 0x20, 0x02, 0x00, 0xF8, 4, 0));
    // The unit holds 512K here, so $FFFFFE means $7FFFE: two bytes go to the end and two to the
    // start.
    EXPECT_THAT(reu_bytes(0x7FFFD, 6), ElementsAre(0, 1, 2, 3, 4, 0));

    transfer(swap | autoload, 0x2000, 0, 3);
    // Autoload puts both addresses back to where they began, and the request bit is gone from the
    // command.
    EXPECT_THAT(registers(), ElementsAre(0x32, 0x00, 0x20, 0x00, 0x00, 0xF8, 3, 0));
    EXPECT_THAT(test_machine_peek(0x2000, 4), ElementsAre(3, 4, 0, 4));
    EXPECT_THAT(reu_bytes(0, 4), ElementsAre(1, 2, 3, 0));
}

TEST(Reu, FixedAddressesFillAndALengthOfZeroIsAWholeBank) {
    start();
    mem_store(address_control, 0x80);
    transfer(stash, 0x2002, 0x10001, 0);
    // A length of 0 moves 65536 bytes, from $10001 up to and including $20000. The C64 address has
    // not moved, so the 3 at $2002 fills them all.
    EXPECT_THAT(registers(), ElementsAre(0x10, 0x02, 0x20, 0x01, 0x00, 0xFA, 0, 0));
    mem_store(address_control, 0x00);
    EXPECT_THAT(reu_bytes(0x10000, 2), ElementsAre(0, 3));
    EXPECT_THAT(reu_bytes(0x20000, 2), ElementsAre(3, 0));

    // Now the unit's address is the fixed one, and the 3 at $20000 is fetched twice.
    mem_store(address_control, 0x40);
    transfer(fetch, 0x2000, 0x20000, 2);
    EXPECT_THAT(registers(), ElementsAre(0x11, 0x02, 0x20, 0x00, 0x00, 0xFA, 2, 0));
    EXPECT_THAT(test_machine_peek(0x2000, 4), ElementsAre(3, 3, 3, 4));
}

TEST(Reu, VerifyStopsAtADifferenceAndInterruptsOnlyAsTheMaskSays) {
    // In the mask, bit 7 permits interrupts, bit 6 selects the end of a transfer and bit 5 a
    // difference. An interrupt takes bit 7 and a matching event: $A0 turns $70 into $F0 on a
    // difference but leaves $50 alone on a match.
    const struct {
        uint8_t mask;
        bool differs;
        uint8_t status;
    } cases[] = {
        {0x00, true, 0x70},  {0x80, true, 0x70},  {0x20, true, 0x70},  {0xA0, true, 0xF0},
        {0xA0, false, 0x50}, {0x40, false, 0x50}, {0xC0, false, 0xD0},
    };
    start();
    transfer(stash, 0x2000, 0, 4);
    for (const auto& c : cases) {
        SCOPED_TRACE(util_format("mask %02X, differs %d", c.mask, c.differs));
        mem_ram[0x2002] = c.differs ? 0 : 3;
        mem_store(interrupt_mask, c.mask);
        transfer(verify, 0x2000, 0, 4);
        // After a difference the addresses point at the differing byte, not past it.
        EXPECT_EQ(mem_read(0xDF02), c.differs ? 2 : 4);
        EXPECT_EQ(mem_read(0xDF04), c.differs ? 2 : 4);
        // The interrupt has to be looked at before the status, because reading the status
        // acknowledges it.
        EXPECT_EQ(irq(), c.status >= 0x80);
        EXPECT_EQ(mem_read(status), c.status);
        EXPECT_FALSE(irq());
    }
}

TEST(Reu, StoreToFf00StartsOneWaitingTransferBelowTheIoArea) {
    start();
    test_machine_poke(0xD000, bytes_t{5, 6, 7, 8});
    set_up(0xD000, 0, 2);
    // The store to $FF01 must not start anything. Storing 7 at $00 replaces the I/O area with RAM,
    // so that the transfer reads the RAM at $D000. The second store to $FF00 finds no request
    // waiting; if it did, 7 and 8 would follow 5 and 6.
    test_machine_call(R"(
            lda #$80
            sta $df01
            sta $ff01
            lda #$07
            sta $00
            sta $ff00
            sta $ff00
            lda #$00
            sta $00
            rts)");
    EXPECT_EQ(mem_ram[0xFF00], 0x07);
    EXPECT_THAT(reu_bytes(0, 4), ElementsAre(5, 6, 0, 0));
}

TEST(Reu, TransferCannotStartOrArmAnother) {
    start();
    test_machine_poke(0x2000, bytes_t{fetch, stash_later});
    transfer(stash, 0x2000, 0, 2);
    // The fetched byte is itself a fetch command and lands in the command register. The addresses
    // have advanced by just one, so it started nothing.
    transfer(fetch, command, 0, 1);
    EXPECT_THAT(registers(), ElementsAre(0x11, 0x02, 0xDF, 0x01, 0x00, 0xF8, 1, 0));

    transfer(fetch, command, 1, 1);
    // Clears the end bit of the fetch, so that a transfer started by the next store would show up
    // in the status.
    mem_read(status);
    mem_store(0xFF00, 0);
    EXPECT_EQ(mem_read(status), 0x10);
}

TEST(Reu, SnapshotHoldsMemoryRegistersInterruptAndAWaitingCommand) {
    const std::string with = scratch_path("with.ysf");
    const std::string without = scratch_path("without.ysf");
    start();
    mem_store(interrupt_mask, 0xC0);
    transfer(stash, 0x2000, 0x7FFFC, 2);
    // The addresses have moved on by two, so this waiting stash will write 3 and 4 behind the 1
    // and 2 once it is released.
    mem_store(command, stash_later);
    ASSERT_TRUE(machine_write_snapshot(with));
    // Overwrites the end of the unit's memory, so that the bytes expected below must come from the
    // snapshot.
    transfer(stash, 0x3000, 0x7FFF0, 16);
    mem_read(status);
    resources_set_value("REU", 0);
    ASSERT_TRUE(machine_write_snapshot(without));

    ASSERT_TRUE(machine_read_snapshot(with));
    EXPECT_EQ(resources_get_int("REU"), 1);
    EXPECT_TRUE(irq());
    mem_store(0xFF00, 0);
    EXPECT_THAT(reu_bytes(0x7FFFB, 5), ElementsAre(0, 1, 2, 3, 4));

    ASSERT_TRUE(machine_read_snapshot(without));
    EXPECT_EQ(resources_get_int("REU"), 0);
    // The transfers just made have raised the interrupt again, so loading a snapshot without the
    // unit has to drop it.
    EXPECT_FALSE(irq());
}

TEST(Reu, UnreadableModuleFailsAndSwitchesTheUnitOff) {
    // A module holds the size in kilobytes, 16 register bytes and the memory. A newer minor
    // version is accepted. One missing byte, an unsupported size with matching data, or another
    // major version is not.
    const struct {
        snapshot_version_t version;
        uint32_t kilobytes;
        size_t bytes;
        bool good;
    } cases[] = {
        {{0, 7}, 512, 16 + 0x80000, true},
        {{0, 0}, 512, 15 + 0x80000, false},
        {{0, 0}, 513, 16 + 0x80400, false},
        {{1, 0}, 512, 16 + 0x80000, false},
    };
    start();
    for (const auto& c : cases) {
        snapshot_t snapshot = snapshot_create("", {1, 0}, "C64");
        snapshot_module_t m = snapshot_module_create(snapshot, "REU1764", c.version);
        snapshot_module_write_dword(m, c.kilobytes);
        snapshot_module_write_byte_array(m, bytes_t(c.bytes));
        snapshot_module_close(m);
        snapshot.writing = false;
        // Switched on again for each case, so that a unit found off afterwards was switched off by
        // the failed read.
        resources_set_value("REU", 1);
        EXPECT_EQ(reu_read_snapshot_module(snapshot), c.good);
        EXPECT_EQ(reu_enabled(), c.good);
    }
    EXPECT_THAT(log_text(), HasSubstr("REU: Error: Size 513 in snapshot not supported."));
    EXPECT_THAT(log_text(), HasSubstr("REU: Error: Major version 1 not valid; should be 0."));
}

} // namespace
