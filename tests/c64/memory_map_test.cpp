// What the board has wired to each address: for the CPU, and in the monitor's banks.

#include "c64/monitor_banks.h"
#include "machine/cartridge/cartridge.h"
#include "machine/rom.h"
#include "services/resources.h"
#include "support/test_machine.h"

#include <gtest/gtest.h>

#include <set>

namespace {

/// Each memory is filled with its initial: RAM, BASIC, characters, kernal, ROML and ROMH. The 'U'
/// of Ultimax mode's empty $A000 is the $55 that it reads there.
void label_memories() {
    // The first 8 KB of the image are ROML, and growing it to 16 KB fills the other half, ROMH,
    // with its own letter.
    bytes_t cartridge(0x2000, 'L');
    cartridge.resize(0x4000, 'H');
    ASSERT_TRUE(cartridge_attach_image(CARTRIDGE_GENERIC_16KB, write_file("16k", cartridge)));
    // The first two bytes are left alone, as the CPU's port lies at those addresses.
    std::fill(mem_ram.begin() + 2, mem_ram.end(), 'R');
    mem_basic_rom.fill('B');
    mem_chargen_rom.fill('C');
    mem_kernal_rom.fill('K');
}

/// An address in each of the six regions. That of the I/O area is CIA1's data direction A.
constexpr uint16_t probes[] = {0x7FFF, 0x8000, 0xBFFF, 0xC000, 0xDC02, 0xE000};

// Gives one letter for each probe, in the order of their addresses, so that the letter at index 4
// is that of the I/O area.
template <typename Read>
std::string read_probes(Read read) {
    std::string seen;
    for (const uint16_t address : probes)
        seen += static_cast<char>(read(address));
    return seen;
}

TEST(MemoryMap, EachOfThe32ConfigurationsShowsItsMemories) {
    // The row is made of EXROM (1) and GAME (2), the column of the port's three low bits.
    // Configuration 27 is row 3, column 3: both lines asserted and bit 2 clear, so the CPU sees
    // ROML, ROMH, the characters and the kernal, "RLHRCK". In row 2, Ultimax mode, the port makes
    // no difference.
    const char* const layouts[4][8] = {
        {"RRRRRR", "RRRRCR", "RRRRCK", "RRBRCK", "RRRRRR", "RRRRIR", "RRRRIK", "RRBRIK"},
        {"RRRRRR", "RRRRCR", "RRRRCK", "RLBRCK", "RRRRRR", "RRRRIR", "RRRRIK", "RLBRIK"},
        {"RLURIH", "RLURIH", "RLURIH", "RLURIH", "RLURIH", "RLURIH", "RLURIH", "RLURIH"},
        {"RRRRRR", "RRRRCR", "RRHRCK", "RLHRCK", "RRRRRR", "RRRRIR", "RRHRIK", "RLHRIK"},
    };
    test_machine_start();
    // Makes the port's three low bits outputs, without which the stores to $01 would select
    // nothing.
    mem_store(0x00, 0x07);
    for (int config = 0; config < 32; ++config) {
        SCOPED_TRACE(config);
        label_memories();
        // Goes through the monitor because the configuration of the round before may hide the I/O
        // area from the CPU. That round's stores have also overwritten the register.
        maincpu_monitor_interface.mem_bank_write(3, 0xDC02, 'I');
        mem_exrom = config & 8;
        mem_game = config & 16;
        mem_update_config();
        mem_store(0x01, config & 7);
        const std::string layout = layouts[config / 8][config % 8];
        EXPECT_EQ(read_probes(mem_read), layout);

        // Stores fall through to the RAM, but for I/O and for Ultimax mode's $8000-$BFFF.
        std::string stored = config / 8 == 2 ? "sRRsss" : "ssssss";
        // A store to visible I/O goes to the CIA, so the RAM beneath keeps its 'R': Ultimax mode
        // gives "sRRsRs". Configuration 3 shows the characters there, and its RAM takes the store.
        stored[4] = layout[4] == 'I' ? 'R' : 's';
        for (const uint16_t address : probes)
            mem_store(address, 's');
        EXPECT_EQ(read_probes(mem_read_ram), stored);
    }
}

TEST(MemoryMap, TheMonitorsBanksReadAndWriteWhatTheyName) {
    const struct {
        const char* name;
        const char* read;
        const char* ram_after_writes;
    } banks[] = {
        {"cpu", "RLHRIK", "ssssRs"}, {"default", "RRRRRR", "ssssss"}, {"ram", "RRRRRR", "ssssss"},
        {"rom", "RRBRCK", "ssRsRR"}, {"io", "RLHRIK", "ssRsRR"},      {"cart", "RLHRCK", "ssssss"},
    };
    const monitor_interface_t& cpu = maincpu_monitor_interface;
    test_machine_start();
    EXPECT_EQ(cpu.mem_bank_list().size(), std::size(banks));
    EXPECT_EQ(cpu.mem_bank_from_name("cpu"), cpu.current_bank);
    // Names are matched with regard to case.
    EXPECT_FALSE(cpu.mem_bank_from_name("RAM"));

    for (const auto& [name, read, ram_after_writes] : banks) {
        SCOPED_TRACE(name);
        // Must be repeated for each bank, as the writes of the one before have changed the RAM and
        // perhaps the CIA's register.
        label_memories();
        mem_store(0xDC02, 'I');
        const int bank = cpu.mem_bank_from_name(name).value();
        EXPECT_EQ(read_probes([&](uint16_t at) { return cpu.mem_bank_read(bank, at); }), read);
        EXPECT_EQ(read_probes([&](uint16_t at) { return cpu.mem_bank_peek(bank, at); }), read);
        for (const uint16_t address : probes)
            cpu.mem_bank_write(bank, address, 's');
        EXPECT_EQ(read_probes(mem_read_ram), ram_after_writes);
    }
}

// An address to which nothing is connected reads as noise. More than two values are asked for
// because $DFFF alternates between two when the identification is on, and must not count as
// floating.
bool floats(uint16_t address) {
    std::set<uint8_t> values;
    for (int i = 0; i < 16; ++i)
        values.insert(mem_read(address));
    return values.size() > 2;
}

TEST(MemoryMap, TheLastIoPageIsSharedByCartridgeIdentificationAndReu) {
    test_machine_start();
    EXPECT_TRUE(floats(0xDE00));
    EXPECT_TRUE(floats(0xDFFF));

    ASSERT_TRUE(resources_set_value("REU", 1));
    ASSERT_TRUE(resources_set_value("EmuID", 1));
    mem_store(0xDFA2, 0x12);
    // The two addresses lie 16 bytes apart and reach the same register. With the identification
    // on, a read of $DFA2 is answered by that instead, though the store there went to the REU.
    EXPECT_EQ(mem_read(0xDF92), 0x12) << "the REU's registers repeat, and take every store";
    EXPECT_NE(mem_read(0xDFA2), 0x12);
    EXPECT_EQ(mem_read(0xDFFE) ^ mem_read(0xDFFE), 0x00);
    EXPECT_EQ(mem_read(0xDFFF) ^ mem_read(0xDFFF), 0xFF);

    // Attaches a cartridge, which takes the page away from both: their addresses float, and the
    // identification can be switched off but not on again.
    label_memories();
    EXPECT_TRUE(floats(0xDF92));
    EXPECT_TRUE(floats(0xDFFE));
    EXPECT_TRUE(resources_set_value("EmuID", 0));
    EXPECT_FALSE(resources_set_value("EmuID", 1));
}

} // namespace
