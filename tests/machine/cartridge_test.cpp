/*
 * Tests cartridges by giving every piece of memory a mark and letting C64 code report which marks
 * it finds. Helpers build raw and CRT images of marked ROM, attach them through a file, and run
 * snippets that write to cartridge registers and then read three addresses. An NMI handler in RAM
 * counts freezes. Later tests cover bad files, settings, command-line options and cartridges that
 * boot. The last part uses a small freezer program and compares whole pictures, to prove that a
 * reset while frozen equals a power-up.
 */
#include "machine/cartridge/cartridge.h"

#include <gmock/gmock.h>

#include "c64/machine.h"
#include "c64/monitor_banks.h"
#include "core/upcalls.h"
#include "machine/cartridge/expansion_port.h"
#include "machine/rom.h"
#include "services/bytes.h"
#include "services/resources.h"
#include "services/util.h"
#include "support/test_console.h"
#include "support/test_machine.h"
#include "video/vicii/vic_ii.h"

namespace {

// Marked ROMs carry this address in their vectors, so an NMI reaches the same counting code in RAM
// whether or not the cartridge hides the KERNAL.
constexpr uint16_t nmi_handler = 0x0340;
constexpr uint16_t nmi_count = 0x02;

// What a program finds at $8100, $A100 and $E100 tells what is mapped there.
enum : uint8_t { cart_ram = 0x00, open = 0x55, ram = 0xE0, basic, kernal };
using view_t = std::array<uint8_t, 3>;

/// The mark of the nth 8 KB of an image; its pages $1E and $1F have marks of their own.
constexpr uint8_t rom(int n) {
    return u8(0x20 + n);
}
// The largest image attached with success has 32 blocks of 8 KB, so the three kinds of mark fill
// $20 to $3F, $60 to $7F and $A0 to $BF. They meet neither each other nor the values of the enum
// above.
constexpr uint8_t page_1e(int n) {
    return u8(0x60 + n);
}
constexpr uint8_t page_1f(int n) {
    return u8(0xA0 + n);
}

// Appends whole 8 KB blocks, numbered from first, and then cuts to the size asked for, so 4 KB
// holds the plain mark alone and 17 KB is possible too.
bytes_t marked_rom(int kilobytes, int first = 0) {
    bytes_t bytes;
    for (int n = first; std::ssize(bytes) < kilobytes * 1024; ++n) {
        bytes.insert(bytes.end(), 0x1E00, rom(n));
        bytes.insert(bytes.end(), 0x100, page_1e(n));
        bytes.insert(bytes.end(), 0x100, page_1f(n));
        // Offsets $1FFA and $1FFC of the block are the NMI and reset vectors when it is mapped at
        // $E000.
        put_le16(bytes, bytes.size() - 6, nmi_handler);
        put_le16(bytes, bytes.size() - 4, nmi_handler);
    }
    bytes.resize(kilobytes * 1024);
    return bytes;
}

struct chip_t {
    int bank;
    uint16_t address;
    bytes_t data;
};

// Builds a CRT file: a 64-byte header with the hardware type, high byte first, at offset 22, then
// a 16-byte header before the data of each chip. The length fields of both headers stay 0. The low
// byte of a chip's size is fixed at 0, so data must come in multiples of 256 bytes: 8 KB is
// written as $20, $00.
bytes_t crt(int hardware_type, const std::vector<chip_t>& chips) {
    const auto signature = util_as_bytes("C64 CARTRIDGE   ");
    bytes_t file(signature.begin(), signature.end());
    file.resize(64);
    file[22] = hi(hardware_type);
    file[23] = lo(hardware_type);
    for (const chip_t& chip : chips) {
        file.insert(file.end(), {'C', 'H', 'I', 'P', 0, 0, 0, 0, 0, 0, 0, u8(chip.bank),
                                 hi(chip.address), lo(chip.address), hi(chip.data.size()), 0});
        file.insert(file.end(), chip.data.begin(), chip.data.end());
    }
    return file;
}

/// Chips that are a bank each, the last one first.
std::vector<chip_t> banks(int count, int kilobytes) {
    // Going down from the last bank makes sure that chips are placed by their bank number and not
    // by their position in the file. Marks follow the bank: with 16 KB each, bank 2 holds rom(4)
    // and rom(5).
    std::vector<chip_t> chips;
    for (int bank = count - 1; bank >= 0; --bank)
        chips.push_back({bank, 0x8000, marked_rom(kilobytes, bank * kilobytes / 8)});
    return chips;
}

std::vector<chip_t> romh_and_roml() {
    return {{0, 0xA000, marked_rom(8, 1)}, {0, 0x8000, marked_rom(8, 0)}};
}

// Each call overwrites the same scratch file, so the image must be taken from the file anew every
// time.
bool attach(cartridge_type_t type, const bytes_t& file) {
    return cartridge_attach_image(type, write_file("cartridge", file));
}

// Puts different marks into RAM and into the ROM above it, at the three addresses that view_after
// reads. Whatever the cartridge does not cover shows as basic or kernal, and as ram if the ROM is
// switched off.
void start_marked_machine(const std::vector<std::string>& options = {}) {
    test_machine_start(options);
    mem_ram[0x8100] = mem_ram[0xA100] = mem_ram[0xE100] = ram;
    rom_store(0xA100, basic);
    rom_store(0xE100, kernal);
    test_machine_poke(nmi_handler, assemble("inc $02\n rti", nmi_handler).code);
    mem_ram[nmi_count] = 0;
}

// Runs the instructions on the emulated CPU and reads the three marks last, so that A, X and Y
// still hold them on return. Running code also lets a pending NMI happen: a freeze shows up in
// nmi_count after such a call, not right after the trigger.
view_t view_after(const std::string& instructions = "") {
    test_machine_call(instructions + "\n lda $8100\n ldx $a100\n ldy $e100\n rts");
    return {maincpu_regs.a, maincpu_regs.x, maincpu_regs.y};
}

std::string poke(int address, int value) {
    return util_format("lda #%d\n sta %d\n", value, address);
}

// The trigger merely requests the reset, and the CPU has to run to take it. The count is cleared
// afterwards because a marked ROM at $E000 sends the reset vector to the counting handler too.
void reset() {
    interrupt_trigger_reset(maincpu_int_status);
    maincpu_run(1);
    mem_ram[nmi_count] = 0;
}

constexpr view_t no_cartridge{ram, basic, kernal};

struct step_t {
    std::string instructions;
    view_t view;
};

// Describes one cartridge type: the view after a reset, the view after a freeze, and steps that
// run in order, each on the state that the one before has left. Without a frozen view the type has
// no freeze function, and the button must change nothing.
struct type_case_t {
    const char* name;
    cartridge_type_t type;
    bytes_t file;
    view_t start;
    std::optional<view_t> frozen;
    std::vector<step_t> steps;
};

// Bits 3 and 4 of the value choose the bank and the low two bits the mapping: $11 is bank 2 in
// both halves, $1B is bank 3 at $8000 and $E000 with nothing at $A000. Bit 5 puts the cartridge's
// RAM in place of the ROM. The last step sets that RAM back to 0, then writes 9 while ROM is
// mapped, which must not reach the RAM: the frozen view expects to find cart_ram there.
std::vector<step_t> action_replay_steps() {
    return {
        {poke(0xDE00, 0x08), {rom(1), basic, kernal}},
        {poke(0xDE80, 0x11), {rom(2), rom(2), kernal}},
        {poke(0xDEFF, 0x1B), {rom(3), open, rom(3)}},
        {poke(0xDE00, 0x02), no_cartridge},
        {poke(0xDE00, 0x20), {cart_ram, basic, kernal}},
        {poke(0xDE00, 0x23) + poke(0x8100, 7) + poke(0xA100, 8), {7, open, rom(0)}},
        {poke(0x8100, cart_ram) + poke(0xDE00, 0x03) + poke(0x8100, 9), {rom(0), open, rom(0)}},
    };
}

std::vector<type_case_t> type_cases() {
    std::vector<step_t> atomic_power_steps = action_replay_steps();
    // Here $22 maps the RAM at $A000 and $E000 and leaves ROM at $8000, so one write shows up
    // twice. The final step stores 0 again for the sake of the frozen view.
    atomic_power_steps.push_back({poke(0xDE00, 0x22) + poke(0xA100, 5), {rom(0), 5, 5}});
    atomic_power_steps.push_back({poke(0xDE00, 0x01), {rom(0), rom(0), kernal}});
    atomic_power_steps.push_back({poke(0xDE00, 0x22) + poke(0xA100, 0), {rom(0), 0, 0}});

    // The order matters: $85 gives bank 5 with BASIC still visible, and $96 adds the upper sixteen
    // banks at $A000. The plain numbers written in the loop then keep that mapping and change the
    // bank in both halves.
    std::vector<step_t> ocean_steps{{poke(0xDE00, 0x85), {rom(5), basic, kernal}},
                                    {poke(0xDE00, 0x96), {rom(6), rom(22), kernal}}};
    std::vector<step_t> fun_play_steps{{poke(0xDE00, 0x88), {rom(2), basic, kernal}}};
    std::vector<chip_t> fun_play_chips;
    for (int bank = 0; bank < 16; ++bank) {
        // Bits 1 to 3 of the bank move up by two while bit 0 stays: bank 5 becomes 4 << 2 | 1 =
        // 17. The chips in the file carry the same scattered number, and so does the first step,
        // where $88 without its top bit is 8, bank 2.
        const int value = (bank & 0x0E) << 2 | (bank & 1);
        ocean_steps.push_back({poke(0xDE00, bank), {rom(bank), rom(16 + bank), kernal}});
        fun_play_steps.push_back({poke(0xDE00, value), {rom(bank), 0, kernal}});
        fun_play_chips.push_back({value, 0x8000, marked_rom(8, bank)});
    }

    const view_t view_8k{rom(0), basic, kernal};
    const view_t view_16k{rom(0), rom(1), kernal};
    // A write to the page at $DE00 turns the 16 KB mapping on and a read turns it off, whichever
    // address in the page is used. The write comes first so that both directions are seen from an
    // 8 KB start.
    const std::vector<step_t> io1_switches{{"sta $de00", view_16k}, {"lda $de55", view_8k}};
    // Some files hold more than their type uses: Raw8k gets 16 KB and shows the first half, and
    // the second chip of a generic CRT file is ignored. An Ultimax chip for $E000 is expected at
    // $8000 as well.
    return {
        {"Raw8k",
         CARTRIDGE_GENERIC_8KB,
         marked_rom(16),
         view_8k,
         {},
         {{poke(0xDE00, 0xFF) + poke(0xDF00, 0xFF), view_8k}}},
        {"Raw16k", CARTRIDGE_GENERIC_16KB, marked_rom(16), view_16k},
        {"Crt16k", CARTRIDGE_CRT, crt(0, banks(1, 16)), view_16k},
        {"CrtWithASecondChip", CARTRIDGE_CRT,
         crt(0, {{0, 0x8000, marked_rom(8)}, {0, 0xA000, marked_rom(8, 1)}}), view_8k},
        {"Ultimax", CARTRIDGE_CRT, crt(0, {{0, 0xE000, marked_rom(8)}}), {rom(0), open, rom(0)}},
        {"Ieee488", CARTRIDGE_IEEE488, marked_rom(4), view_8k},
        {"RawActionReplay", CARTRIDGE_ACTION_REPLAY, marked_rom(32), view_8k,
         view_t{cart_ram, open, rom(0)}, action_replay_steps()},
        {"CrtActionReplay", CARTRIDGE_CRT, crt(1, banks(4, 8)), view_8k,
         view_t{cart_ram, open, rom(0)}, action_replay_steps()},
        {"AtomicPower", CARTRIDGE_ATOMIC_POWER, marked_rom(32), view_8k,
         view_t{cart_ram, open, rom(0)}, atomic_power_steps},
        {"SuperSnapshot",
         CARTRIDGE_SUPER_SNAPSHOT,
         marked_rom(64),
         {rom(2), rom(3), kernal},
         view_t{cart_ram, open, rom(1)},
         {{poke(0xDF00, 2), view_16k},
          {poke(0xDF00, 0x82), {rom(2), rom(3), kernal}},
          {poke(0xDF00, 0x80), {cart_ram, open, rom(1)}},
          {poke(0xDF00, 3), view_8k},
          {poke(0xDF00, 9), no_cartridge},
          {poke(0xDF00, 6) + "dec $df01", {cart_ram, open, rom(3)}},
          {poke(0xDF01, 0x80), {cart_ram, open, rom(3)}},
          {"inc $df01", {rom(2), rom(3), kernal}},
          {"inc $df01\n" + poke(0xDF00, 2), {cart_ram, rom(1), kernal}}}},
        {"KcsPower", CARTRIDGE_CRT, crt(2, romh_and_roml()), view_8k, view_t{rom(0), open, rom(1)},
         io1_switches},
        {"FinalIii",
         CARTRIDGE_CRT,
         crt(3, banks(4, 16)),
         view_16k,
         view_t{rom(0), open, rom(1)},
         {{poke(0xDFFF, 0x41), {rom(2), rom(3), kernal}},
          {poke(0xDFFE, 0x40), {rom(2), rom(3), kernal}},
          {poke(0xDFFF, 0x62), {rom(4), basic, kernal}},
          {poke(0xDFFF, 0x53), {rom(6), open, rom(7)}},
          {poke(0xDFFF, 0x70), no_cartridge}}},
        {"SimonsBasic", CARTRIDGE_CRT, crt(4, romh_and_roml()), view_16k, {}, io1_switches},
        {"Ocean", CARTRIDGE_CRT, crt(5, banks(32, 8)), {rom(0), rom(16), kernal}, {}, ocean_steps},
        {"FunPlay", CARTRIDGE_CRT, crt(7, fun_play_chips), {rom(0), 0, kernal}, {}, fun_play_steps},
        {"SuperGames",
         CARTRIDGE_CRT,
         crt(8, banks(4, 16)),
         view_8k,
         {},
         {{poke(0xDF00, 0x01), {rom(2), rom(3), kernal}},
          {poke(0xDF77, 0x06), {rom(4), basic, kernal}},
          {poke(0xDF00, 0x0F), {rom(6), basic, kernal}},
          {poke(0xDF00, 0x0C), no_cartridge}}},
    };
}

class CartridgeType : public testing::TestWithParam<type_case_t> {};

TEST_P(CartridgeType, AttachesBanksResetsFreezesAndDetaches) {
    const type_case_t& c = GetParam();
    start_marked_machine();
    ASSERT_TRUE(attach(c.type, c.file));
    EXPECT_EQ(cartridge_get_type(), c.type);
    // Byte 23 is the low byte of the hardware type in a CRT file. These two types, 5 and 7, are
    // not mapped until a reset. In a raw image the byte is a ROM mark, $20, and so matches
    // neither.
    const bool waits_for_reset = c.file[23] == 5 || c.file[23] == 7;
    EXPECT_EQ(view_after(), waits_for_reset ? no_cartridge : c.start);

    for (const step_t& step : c.steps)
        EXPECT_EQ(view_after(step.instructions), step.view) << step.instructions;
    // Whatever the steps have switched, a reset must bring back the start view. It also clears the
    // NMI count that is checked after the freeze.
    reset();
    EXPECT_EQ(view_after(), c.start);

    cartridge_trigger_freeze();
    EXPECT_EQ(view_after(), c.frozen.value_or(c.start));
    EXPECT_EQ(mem_ram[nmi_count], c.frozen ? 1 : 0);

    // With the cartridge gone the button must neither change the map nor do so later, through
    // state left over for the next reset.
    cartridge_detach_image();
    cartridge_trigger_freeze();
    EXPECT_EQ(view_after(), no_cartridge);
    reset();
    EXPECT_EQ(view_after(), no_cartridge);
}

// The names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(, CartridgeType, testing::ValuesIn(type_cases()),
                         [](const auto& test) { return test.param.name; });

TEST(Cartridge, ShowsItsRomAndRamInTheIoPages) {
    // The pages at $DE00 and $DF00 show pages $1E and $1F of the selected 8 KB, or the same pages
    // of the cartridge's RAM, which is why a value stored at $DF10 can be read at $9F10. In the
    // second case the RAM is enabled after the write, which must therefore be lost. The value $71
    // hides the ROM from $8000 but still shows it in the I/O page. The IEEE 488 case reads beyond
    // the 4 KB that this type uses.
    const struct {
        cartridge_type_t type;
        bytes_t file;
        std::string instructions;
        uint16_t address;
        uint8_t value;
    } cases[] = {
        {CARTRIDGE_ACTION_REPLAY, marked_rom(32), poke(0xDE00, 0x10), 0xDF10, page_1f(2)},
        {CARTRIDGE_ACTION_REPLAY, marked_rom(32), poke(0xDF10, 1) + poke(0xDE00, 0x20), 0xDF10, 0},
        {CARTRIDGE_ATOMIC_POWER, marked_rom(32), poke(0xDE00, 0x20) + poke(0xDF10, 2), 0x9F10, 2},
        {CARTRIDGE_SUPER_SNAPSHOT, marked_rom(32), poke(0xDE10, 3) + poke(0xDF00, 0), 0x9E10, 3},
        {CARTRIDGE_SUPER_SNAPSHOT, marked_rom(32), poke(0xDE11, 4), 0xDE11, 4},
        {CARTRIDGE_SUPER_SNAPSHOT, marked_rom(32), "", 0xDF02, page_1f(2)},
        {CARTRIDGE_CRT, crt(2, romh_and_roml()), "", 0xDE10, page_1e(0)},
        {CARTRIDGE_CRT, crt(2, romh_and_roml()), poke(0xDF20, 5), 0xDF20, 5},
        {CARTRIDGE_CRT, crt(3, banks(4, 16)), poke(0xDFFF, 0x71), 0xDE10, page_1e(2)},
        {CARTRIDGE_CRT, crt(3, banks(4, 16)), poke(0xDFFF, 0x73), 0xDF10, page_1f(6)},
        {CARTRIDGE_IEEE488, marked_rom(8), "", 0x9000, 0},
    };
    start_marked_machine();
    for (const auto& c : cases) {
        ASSERT_TRUE(attach(c.type, c.file));
        test_machine_call(c.instructions + util_format("lda %d\n rts", c.address));
        EXPECT_EQ(maincpu_regs.a, c.value) << c.type << ": " << c.instructions << c.address;
    }
}

TEST(Cartridge, FreezesAgainOnlyAfterItsNmiWasReleased) {
    const struct {
        cartridge_type_t type;
        bytes_t file;
        std::string instructions;
        int nmis;
    } cases[] = {
        {CARTRIDGE_ACTION_REPLAY, marked_rom(32), poke(0xDE00, 0x00), 1},
        {CARTRIDGE_ACTION_REPLAY, marked_rom(32), poke(0xDE00, 0x40), 2},
        {CARTRIDGE_SUPER_SNAPSHOT, marked_rom(32), poke(0xDF00, 6), 2},
        {CARTRIDGE_CRT, crt(2, romh_and_roml()), poke(0xDE00, 0xFF) + poke(0xDF00, 0xFF), 1},
        {CARTRIDGE_CRT, crt(3, banks(4, 16)), poke(0xDFFF, 0x40), 2},
        {CARTRIDGE_CRT, crt(3, banks(4, 16)),
         poke(0xDFFF, 0x40) + poke(0xDFFF, 0x10) + poke(0xDFFF, 0x40), 3},
    };
    start_marked_machine();
    for (const auto& c : cases) {
        ASSERT_TRUE(attach(c.type, c.file));
        reset();
        cartridge_trigger_freeze();
        // The first NMI is taken during this call, before the second press. If the instructions do
        // not release the line, that press makes no new edge and the count stays at 1. In the last
        // case $10 pulls the line by itself between two releases, which makes the third NMI.
        view_after(c.instructions);
        cartridge_trigger_freeze();
        view_after();
        EXPECT_EQ(mem_ram[nmi_count], c.nmis) << c.type << ": " << c.instructions;
    }
}

TEST(Cartridge, BadFilesAreRefusedAndLeaveTheMachineSound) {
    const auto cut = [](bytes_t file) {
        file.pop_back();
        return file;
    };
    bytes_t unsigned_file = crt(0, banks(1, 8));
    // Replaces the final space of the 16-character signature.
    unsigned_file[15] = '!';
    const std::pair<const char*, bytes_t> crt_files[] = {
        {"empty", {}},
        {"short header", cut(crt(5, {}))},
        {"signature", unsigned_file},
        {"hardware 6", crt(6, banks(1, 8))},
        {"hardware 9", crt(9, banks(1, 8))},
        {"hardware -3", crt(0xFFFD, banks(1, 8))},
        {"no chip", crt(0, {})},
        {"empty chip", crt(0, {{0, 0x8000, {}}})},
        {"oversized chip", crt(0, banks(1, 17))},
        {"short chip", cut(crt(0, banks(1, 8)))},
        {"chip at $A000", crt(0, {{0, 0xA000, marked_rom(8)}})},
        {"Ultimax beyond $FFFF", crt(0, {{0, 0xF000, marked_rom(8)}})},
        {"three of four chips", crt(1, banks(3, 8))},
        {"Action Replay bank 4", crt(1, banks(5, 8))},
        {"KCS chip at $E000", crt(2, {{0, 0x8000, marked_rom(8)}, {0, 0xE000, marked_rom(8)}})},
        {"Final III bank 255", crt(3, {{255, 0x8000, marked_rom(16)}})},
        {"Ocean bank 32", crt(5, banks(33, 8))},
        {"short Ocean chip", cut(crt(5, banks(2, 8)))},
        {"Fun Play chip at $E000", crt(7, {{0, 0xE000, marked_rom(8)}})},
        {"Super Games bank 4", crt(8, banks(5, 16))},
        {"Super Games 8 KB chips", crt(8, banks(2, 8))},
    };
    start_marked_machine();
    // A working cartridge has to be there first, with a mark of its own, to show that each refused
    // file leaves it in place.
    ASSERT_TRUE(attach(CARTRIDGE_CRT, crt(0, {{0, 0x8000, marked_rom(8, 9)}})));
    for (const auto& [what, file] : crt_files)
        EXPECT_FALSE(attach(CARTRIDGE_CRT, file)) << what;
    cartridge_trigger_freeze();
    EXPECT_EQ(view_after(), (view_t{rom(9), basic, kernal})) << "the same type stays attached";

    // These attempts use other types than the attached one, and unlike the failures above they end
    // with no cartridge at all.
    EXPECT_FALSE(attach(CARTRIDGE_ACTION_REPLAY, cut(marked_rom(32))));
    EXPECT_FALSE(attach(CARTRIDGE_IEEE488, cut(marked_rom(4))));
    EXPECT_FALSE(attach(CARTRIDGE_OCEAN, marked_rom(256))) << "comes in CRT files only";
    EXPECT_FALSE(cartridge_attach_image(CARTRIDGE_GENERIC_8KB, scratch_path("missing")));
    cartridge_trigger_freeze();
    EXPECT_EQ(cartridge_get_type(), CARTRIDGE_NONE);
    EXPECT_EQ(view_after(), no_cartridge);
    EXPECT_EQ(mem_ram[nmi_count], 0);
}

TEST(Cartridge, SettingsAttachInEitherOrderAndKeepTheDefault) {
    const std::string first = write_file("first.bin", marked_rom(16));
    const std::string second = write_file("second.crt", crt(0, {{0, 0x8000, marked_rom(8, 5)}}));
    start_marked_machine();
    // A file name alone attaches nothing while the type is still none; setting the type then does
    // it. While the cartridge is attached, the REU and the EmuID are refused.
    EXPECT_TRUE(resources_set_value("CartridgeFile", first));
    EXPECT_EQ(view_after(), no_cartridge);
    EXPECT_FALSE(resources_set_value("CartridgeType", 99));
    EXPECT_TRUE(resources_set_value("CartridgeType", CARTRIDGE_GENERIC_16KB));
    EXPECT_EQ(view_after(), (view_t{rom(0), rom(1), kernal}));
    EXPECT_FALSE(resources_set_value("REU", 1));
    EXPECT_FALSE(resources_set_value("EmuID", 1));

    ASSERT_TRUE(cartridge_attach_image(CARTRIDGE_CRT, second));
    // Attaching by a call leaves the settings alone. They take over the current cartridge in
    // cartridge_set_default, and are then written to the file with the type before the name, the
    // reverse of the order above.
    EXPECT_EQ(resources_get_string("CartridgeFile"), first);
    EXPECT_TRUE(cartridge_set_default());
    write_text("yarl.ini", "[C64]\n" + resources_format_item("CartridgeType").value() + "\n" +
                               resources_format_item("CartridgeFile").value());
    EXPECT_TRUE(resources_set_value("CartridgeType", CARTRIDGE_NONE));
    EXPECT_EQ(view_after(), no_cartridge);

    // A different cartridge is attached first, so that rom(5) afterwards can have come from the
    // loaded settings alone.
    ASSERT_TRUE(cartridge_attach_image(CARTRIDGE_GENERIC_8KB, first));
    EXPECT_EQ(resources_load(), resources_load_result_t::ok);
    EXPECT_EQ(view_after(), (view_t{rom(5), basic, kernal}));

    cartridge_detach_image();
    EXPECT_TRUE(cartridge_set_default());
    EXPECT_EQ(resources_get_int("CartridgeType"), -1);
    EXPECT_EQ(resources_get_string("CartridgeFile"), "");
}

TEST(Cartridge, MissingDefaultDoesNotCostTheConfiguration) {
    // The image does not exist. The other setting must still be taken and the file name kept, with
    // the machine running without a cartridge.
    write_text("yarl.ini", "[C64]\nEmuID=1\nCartridgeType=-10\nCartridgeFile=\"gone.bin\"\n");
    start_marked_machine();
    EXPECT_EQ(resources_get_int("EmuID"), 1);
    EXPECT_EQ(resources_get_string("CartridgeFile"), "gone.bin");
    EXPECT_EQ(cartridge_get_type(), CARTRIDGE_NONE);
    EXPECT_EQ(view_after(), no_cartridge);
}

TEST(Cartridge, OptionAttachesBeforeTheMachineExists) {
    start_marked_machine({"-reu", "-cartss4", write_file("ss4.bin", marked_rom(64))});
    EXPECT_EQ(view_after(), (view_t{rom(2), rom(3), kernal}));
    EXPECT_EQ(mem_read(0xDF0F), page_1f(2)) << "the cartridge hides the REU";
    // The REU is already on from the command line, so this changes nothing and is accepted,
    // whereas turning it on next to a cartridge is refused.
    EXPECT_TRUE(resources_set_value("REU", 1)) << "as when saved settings are loaded again";

    const monitor_interface_t& monitor = maincpu_monitor_interface;
    const int bank = monitor.mem_bank_from_name("cart").value();
    // The monitor's bank shows the image from its first 8 KB on, though the CPU sees rom(2) at
    // this address. Outside the cartridge's range it shows the normal memory.
    EXPECT_EQ(monitor.mem_bank_read(bank, 0x8100), rom(0));
    EXPECT_EQ(monitor.mem_bank_read(bank, 0xBE00), page_1e(1));
    EXPECT_EQ(monitor.mem_bank_read(bank, 0xE100), kernal);
}

TEST(Cartridge, FreeKernalStartsAnEightKilobyteCartridge) {
    // The image begins with its start addresses, followed by the "CBM80" mark at $8004, by which
    // the KERNAL recognizes a cartridge and jumps through $8000.
    bytes_t image = assemble(R"(
            .word start, start
            .byte $c3, $c2, $cd, "80"
    start:  lda #42
            sta $c000
    idle:   jmp idle)",
                             0x8000)
                        .code;
    image.resize(0x2000);
    test_machine_start({"-cart8", write_file("game.bin", image)}, test_roms_t::free);
    test_machine_run_until([] { return mem_ram[0xC000] == 42; }, C64_PAL_CYCLES_PER_SEC);
}

TEST(Cartridge, UltimaxCartridgeStartsFromItsOwnVectors) {
    bytes_t image = assemble("lda #42\n sta $0400", 0xF000).code;
    image.resize(0x1000);
    // Offset $FFC of a chip at $F000 is $FFFC, the reset vector, so the CPU starts in the
    // cartridge without the KERNAL.
    put_le16(image, 0xFFC, 0xF000);
    test_machine_start({"-cartcrt", write_file("game.crt", crt(0, {{0, 0xF000, image}}))});
    maincpu_run(2);
    EXPECT_EQ(mem_ram[0x0400], 42);
    ASSERT_NE(cartridge_ultimax_romh(), nullptr);
    // The 8 KB of ROMH begin at $E000, so $F001, the operand of the first LDA, is at $1001.
    EXPECT_EQ(cartridge_ultimax_romh()->at(0x1001), 42);
}

// A freezer of our own: its ROM starts a screen with "OK" on it, and its freeze handler colours the
// border, counts, and stays frozen.
constexpr uint16_t booted = 0x03;
constexpr uint16_t freezes = 0x04;
// Screen codes of capital letters are the low six bits of ASCII: "O" is $4F and becomes $0F.
constexpr uint8_t screen_code_o = 'O' & 0x3F;
constexpr uint8_t screen_code_k = 'K' & 0x3F;
constexpr uint8_t light_blue = 0xE;
constexpr uint8_t blue = 0x6;

/// The same 8 KB serve as ROML in the start configuration and as ROMH, at $E000, when frozen.
bytes_t freezer_chip() {
    // Both programs get the same definitions in front, so the assembly code and the C++ checks
    // agree on addresses and colours.
    const std::string names =
        util_format("booted = %d\n freezes = %d\n light_blue = %d\n blue = %d\n", booted, freezes,
                    light_blue, blue);
    bytes_t chip = assemble(names + R"(
            .word boot, boot
            .byte $c3, $c2, $cd, "80"
    boot:   lda #$37
            sta $01
            lda #$2f
            sta $00
            lda #$07                ; video bank 0
            sta $dd00
            lda #$3f
            sta $dd02
            lda #$1b
            sta $d011
            lda #$08
            sta $d016
            lda #$14                ; screen at $0400, characters at $1000
            sta $d018
            lda #light_blue
            sta $d020
            lda #blue
            sta $d021
            ldx #0
    fill:   lda #" "
            sta $0400,x
            sta $0500,x
            sta $0600,x
            sta $0700,x
            lda #light_blue
            sta $d800,x
            sta $d900,x
            sta $da00,x
            sta $db00,x
            inx
            bne fill
            lda #"O" & $3f
            sta $0400
            lda #"K" & $3f
            sta $0401
            lda #1
            sta booted
    idle:   jmp idle)",
                            0x8000)
                       .code;
    const bytes_t handler =
        assemble(names + "inc $d020\n inc freezes\n wait: jmp wait", 0xF000).code;
    chip.resize(0x2000);
    // Offset $1000 is $F000 when the chip is mapped at $E000. The boot code must stay below that
    // offset or it would be overwritten. The NMI and IRQ vectors both lead to the handler, which
    // never returns.
    std::ranges::copy(handler, chip.begin() + 0x1000);
    for (const int vector : {0x1FFA, 0x1FFE})
        put_le16(chip, vector, 0xF000);
    return chip;
}

// With the same program in each bank, it runs whichever bank a cartridge selects at reset or
// freeze.
bytes_t copies(const bytes_t& chip, int count) {
    bytes_t bytes;
    for (int n = 0; n < count; ++n)
        bytes.insert(bytes.end(), chip.begin(), chip.end());
    return bytes;
}

struct freezer_case_t {
    const char* name;
    const char* option;
    bytes_t file;
};

// GoogleTest prints parameters through this function; otherwise it would dump the raw bytes of the
// object.
void PrintTo(const freezer_case_t& c, std::ostream* os) {
    *os << c.name;
}

std::vector<freezer_case_t> freezer_cases() {
    const bytes_t chip = freezer_chip();
    const bytes_t raw = copies(chip, 4);
    std::vector<chip_t> final_iii_banks;
    for (int bank = 0; bank < 4; ++bank)
        final_iii_banks.push_back({bank, 0x8000, copies(chip, 2)});
    return {
        {"ActionReplay", "-cartar", raw},
        {"AtomicPower", "-cartap", raw},
        {"SuperSnapshot", "-cartss4", raw},
        {"KcsPower", "-cartcrt", crt(2, {{0, 0x8000, chip}, {0, 0xA000, chip}})},
        {"FinalIii", "-cartcrt", crt(3, final_iii_banks)},
    };
}

/// The ways to reset the machine: what the menu's soft and hard reset do once they are answered
/// Yes, and a JAM to which the monitor sends the CPU, and which the front end answers with a reset.
enum class reset_kind_t { soft, hard, monitor_to_jam };

void reset_by(reset_kind_t kind) {
    constexpr uint16_t jam = 0x0350;
    // Cleared first, or the flag of the previous boot would end the wait below at once.
    mem_ram[booted] = 0;
    switch (kind) {
    case reset_kind_t::soft: interrupt_trigger_reset(maincpu_int_status); break;
    case reset_kind_t::hard: machine_powerup(); break;
    case reset_kind_t::monitor_to_jam:
        // Opcode $02 halts the CPU. The trap opens the monitor, whose prepared input "g 0350"
        // sends the CPU there.
        mem_ram[jam] = 0x02;
        test_console.input = {util_format("g %04x", jam)};
        interrupt_trigger_trap(maincpu_int_status, [](uint16_t) { mon_enter(MEMSPACE_COMPUTER); });
        break;
    }
    test_machine_run_until([] { return mem_ram[booted] != 0; });
    // The boot program sets its flag after drawing the screen; two more frames make sure that the
    // picture was drawn entirely after that.
    test_machine_run_frames(2);
}

// Waits until the handler has counted, for one frame's cycles at most, so a dead button fails the
// test and does not hang it.
void freeze() {
    const uint8_t count = mem_ram[freezes];
    cartridge_trigger_freeze();
    test_machine_run_until([count] { return mem_ram[freezes] != count; }, C64_PAL_CYCLES_PER_RFSH);
}

using picture_t = std::vector<uint8_t>;

// Returns a copy, which later frames cannot change.
picture_t picture() {
    return vic_ii_frame_buffer().data;
}

/// Returns the raster lines in which two pictures differ.
std::vector<int> lines_that_differ(const picture_t& a, const picture_t& b) {
    // Both pictures must consist of whole lines of the current width, since each line is compared
    // in full.
    const size_t width = vic_ii_frame_buffer().width;
    std::vector<int> lines;
    for (size_t line = 0; line * width < std::min(a.size(), b.size()); ++line) {
        if (!std::equal(&a[line * width], &a[line * width] + width, &b[line * width]))
            lines.push_back(static_cast<int>(line));
    }
    return lines;
}

/// Returns the eight pixels of each row of a text cell in the top line, as colour numbers.
std::vector<std::string> cell(int column) {
    // These offsets fit the scroll values that the boot program writes to $D011 and $D016; other
    // values would shift the text. Column 1 starts at x = 40.
    constexpr int first_line = 51;
    constexpr int first_x = 32;
    const frame_buffer_t& buffer = vic_ii_frame_buffer();
    std::vector<std::string> rows;
    for (int row = 0; row < 8; ++row) {
        const size_t start = (first_line + row) * buffer.width + first_x + column * 8;
        std::string pixels;
        for (size_t x = start; x < start + 8; ++x)
            pixels += util_format("%X", buffer.data.at(x));
        rows.push_back(pixels);
    }
    return rows;
}

/// The upper-case set starts the character ROM. Its set bits take the colour of the cell, the
/// others that of the background.
std::vector<std::string> character(uint8_t screen_code) {
    std::vector<std::string> rows;
    for (int row = 0; row < 8; ++row) {
        // Each character takes eight bytes, one per row, with the leftmost pixel in bit 7: $3C
        // becomes "66EEEE66".
        const uint8_t bits = mem_chargen_rom[screen_code * 8 + row];
        std::string pixels;
        for (int bit = 7; bit >= 0; --bit)
            pixels += util_format("%X", (bits >> bit & 1) != 0 ? light_blue : blue);
        rows.push_back(pixels);
    }
    return rows;
}

/// What the CPU finds in ROML, at $A000 and $E000, and in I/O2.
std::vector<uint8_t> cpu_view() {
    return {mem_read(0x8100), mem_read(0xA100), mem_read(0xE100), mem_read(0xDF10)};
}

class FreezerReset : public testing::TestWithParam<std::tuple<freezer_case_t, reset_kind_t>> {};

TEST_P(FreezerReset, WhileFrozenGivesTheMachineOfAPowerUp) {
    const auto& [freezer, kind] = GetParam();
    test_machine_start({freezer.option, write_file("freezer", freezer.file)});
    test_machine_run_until([] { return mem_ram[booted] != 0; });
    test_machine_run_frames(2);
    const picture_t powered_up = picture();
    const std::vector<uint8_t> view = cpu_view();
    // Makes sure that the reference picture itself is right before others are compared with it.
    EXPECT_EQ(cell(0), character(screen_code_o));
    EXPECT_EQ(cell(1), character(screen_code_k));

    // A reset without a freeze comes first as a control: if it already differs, the freeze is not
    // the cause.
    reset_by(kind);
    EXPECT_THAT(lines_that_differ(picture(), powered_up), testing::IsEmpty()) << "not frozen";

    freeze();
    EXPECT_EQ(mem_ram[freezes], 1);
    // The handler has changed the border colour and the cartridge is still in its frozen mapping,
    // so an incomplete reset shows up in the picture or in the CPU's view.
    reset_by(kind);
    EXPECT_THAT(lines_that_differ(picture(), powered_up), testing::IsEmpty());
    EXPECT_EQ(cell(0), character(screen_code_o));
    EXPECT_EQ(cell(1), character(screen_code_k));
    EXPECT_EQ(cpu_view(), view);

    // The reset has released the freeze's NMI, so the button works again.
    mem_ram[freezes] = 0;
    freeze();
    EXPECT_EQ(mem_ram[freezes], 1);
}

std::string freezer_reset_name(const testing::TestParamInfo<FreezerReset::ParamType>& info) {
    // Indexed by the value of reset_kind_t, so the order must follow the enum.
    constexpr const char* kinds[] = {"SoftReset", "HardReset", "MonitorToJam"};
    const auto& [freezer, kind] = info.param;
    return std::string(freezer.name) + kinds[static_cast<int>(kind)];
}

INSTANTIATE_TEST_SUITE_P(, FreezerReset,
                         testing::Combine(testing::ValuesIn(freezer_cases()),
                                          testing::Values(reset_kind_t::soft, reset_kind_t::hard,
                                                          reset_kind_t::monitor_to_jam)),
                         freezer_reset_name);

} // namespace
