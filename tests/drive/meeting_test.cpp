// The cycle at which the computer and a drive see each other's changes on the buses.

#include "drive/transfers.h"
#include "drive/unit.h"
#include "machine/upcalls.h"
#include "services/resources.h"
#include "services/util.h"
#include "support/disk_images.h"
#include "support/test_drive.h"

#include <gmock/gmock.h>

#include <set>

namespace {

/// Straight-line code that takes this many cycles, two or more, and touches only the zero page.
std::string delay(clk_t cycles) {
    std::string source = cycles % 2 != 0 ? " bit $ff\n" : "";
    for (clk_t i = cycles % 2 != 0 ? 3 : 0; i < cycles; i += 2)
        source += " nop\n";
    return source;
}

/// Starts a 1541 whose DOS has handed the processor to the tests' programs: idle, it may leap
/// ahead to its next timer, and then start a program late.
void boot_drive() {
    test_drive_boot(DRIVE_TYPE_1541);
    test_drive_call("rts");
}

/// The computer's program: bad lines off, interrupts masked, and ATN, CLK and DATA released.
void quiet_computer() {
    test_machine_call(R"(
        sei
        lda #0
        sta $d011
        lda #$3f
        sta $dd02
        lda #$03
        sta $dd00
blank:  bit $d011
        bpl blank
        rts)");
}

// ---- A loader's transfer ----

constexpr unsigned transfer_size = 10000;
constexpr unsigned transfer_start = 0x2000;

/// The drive sends bytes for ever, each when the computer has toggled ATN: it polls the bus in a
/// loop of 7 cycles, and puts a pair of bits on CLK and DATA 11, 20, 29 and 38 cycles after the
/// poll that saw the toggle. Its gate would pull DATA while the acknowledge differs from ATN, so
/// each pair carries the acknowledge that matches. The byte sent is the buffer's, XORed with the
/// number of times the buffer has been sent whole.
std::string sending_drive() {
    // The pairs of bits as port B puts them out: a set bit pulls its line, which then reads as 0.
    const auto prepare = [](const std::string& name, const std::string& table) {
        std::string source = name + R"(:
        lda BUFFER,y
        eor round
        eor #$ff
        sta wanted
        iny
        bne )" + name + R"(_split
        inc round
)" + name + "_split:\n";
        for (int k = 0; k < 4; ++k) {
            source += " lda wanted\n and #3\n tax\n lda " + table + ",x\n sta pairs+" +
                      std::to_string(k) + "\n";
            if (k < 3)
                source += " lsr wanted\n lsr wanted\n";
        }
        return source + " rts\n";
    };
    // Each store comes 9 cycles after the one before, and is made in its fifth cycle.
    const auto send = [](const std::string& wait) {
        std::string source = " ldx #0\natn_" + wait + ": bit BUS\n " + wait + " atn_" + wait + "\n";
        for (int k = 0; k < 4; ++k)
            source += " lda.w pairs+" + std::to_string(k) + "\n sta BUS,x\n";
        return source;
    };
    std::string source = R"(
pairs = RESULTS
wanted = RESULTS+4
round = RESULTS+5
asserted = RESULTS+8
released = RESULTS+12
        ldy #0
        sty round
        put released,0
        put released+1,CLK_OUT
        put released+2,DATA_OUT
        put released+3,CLK_OUT|DATA_OUT
        put asserted,ATN_ACK
        put asserted+1,ATN_ACK|CLK_OUT
        put asserted+2,ATN_ACK|DATA_OUT
        put asserted+3,ATN_ACK|CLK_OUT|DATA_OUT
        jsr next_asserted
send:
)";
    source += send("bpl") + " jsr next_released\n" + send("bmi") + " jsr next_asserted\n";
    source += " jmp send\n";
    return source + prepare("next_asserted", "asserted") + prepare("next_released", "released");
}

/// The computer toggles ATN, and reads CLK and DATA 20, 29, 38 and 47 cycles after the cycle of
/// its store: 19, 28, 37 and 46 after the clock with which the store is called. The drive sees the
/// toggle 0 to 6 of its cycles after the moment of that clock, so its k-th pair reaches the
/// computer from 18 + 9k of the drive's cycles after it on, and the next pair from 21 + 9k. The
/// reads fall 19.28, 28.42, 37.55 and 46.69 of the drive's cycles after it, and so in one of the
/// two cycles from 19 + 9k on, which leaves one cycle to spare.
std::string receiving_computer(clk_t phase) {
    return util_format(R"(
dest = $fb
pairs = $f0
        lda #0
        sta $02
        lda #<$%04x
        sta dest
        lda #>$%04x
        sta dest+1
        ldx #100                ; the drive splits its first byte meanwhile
ready:  dex
        bne ready
%s
again:  lda #$0b
        jsr receive
        lda #$03
        jsr receive
        lda dest+1
        cmp #>$%04x
        bne again
        lda dest
        cmp #<$%04x
        bne again
        inc $02
        rts

receive: sta $dd00
%s
        lda $dd00
        sta pairs
        nop
        lda $dd00
        sta pairs+1
        nop
        lda $dd00
        sta pairs+2
        nop
        lda $dd00
        sta pairs+3%s
        ldy #0
        sta (dest),y
        inc dest
        bne wait
        inc dest+1
wait:   ldx #8                  ; the drive splits the next byte meanwhile
idle:   dex
        bne idle
        rts)",
                       transfer_start, transfer_start, delay(10 + phase).c_str(),
                       transfer_start + transfer_size, transfer_start + transfer_size,
                       delay(16).c_str(), join_pairs.c_str());
}

/// Starts the transfer, and returns the bytes that the drive sends.
bytes_t start_timed_transfer(clk_t phase) {
    boot_drive();
    const bytes_t buffer = patterned_bytes(256);
    test_drive_poke(test_drive_buffer, buffer);
    quiet_computer();
    test_drive_load(sending_drive());
    test_machine_load(receiving_computer(phase));
    bytes_t sent(transfer_size);
    for (unsigned i = 0; i < transfer_size; ++i)
        sent[i] = u8(buffer[i % 256] ^ (i / 256));
    return sent;
}

/// Runs the transfer to its end, and returns how many bytes arrived wrong.
unsigned wrong_bytes(const bytes_t& sent) {
    test_machine_run_until([] { return mem_ram[0x02] != 0; }, 4 * C64_PAL_CYCLES_PER_SEC);
    const bytes_t received = test_machine_peek(u16(transfer_start), transfer_size);
    unsigned wrong = 0;
    for (unsigned i = 0; i < transfer_size; ++i)
        wrong += received[i] != sent[i] ? 1 : 0;
    return wrong;
}

class TimedTransfer : public testing::TestWithParam<clk_t> {};

TEST_P(TimedTransfer, EveryByteArrivesAtEveryPhaseOfTheClocks) {
    const bytes_t sent = start_timed_transfer(GetParam());
    EXPECT_EQ(wrong_bytes(sent), 0u);
}

INSTANTIATE_TEST_SUITE_P(Phases, TimedTransfer, testing::Range<clk_t>(0, 8));

// A drive may stand a few cycles short of the computer's clock when the snapshot is taken, and
// must keep those cycles to make up.
TEST(TimedTransferThroughSnapshots, KeepsEveryByte) {
    const bytes_t sent = start_timed_transfer(0);
    test_machine_run(2000);
    for (int i = 0; i < 400; ++i) {
        const std::string snapshot = scratch_path("transfer.ysf");
        ASSERT_TRUE(machine_write_snapshot(snapshot));
        test_machine_run(100);
        ASSERT_TRUE(machine_read_snapshot(snapshot));
        test_machine_run(41);
    }
    EXPECT_EQ(wrong_bytes(sent), 0u);
}

// ---- Each direction alone ----

/// With this factor a drive's cycle lasts as long as the computer's, so that the computer's cycle
/// c meets the drive in its cycle c plus what the drive's clock stood ahead at the last catch-up.
constexpr int same_pace = 0x10000;

/// Loads a program into the drive, and returns how far the drive's clock at the computer's clock
/// of that moment lies ahead of it, and the drive's clock at which the program begins.
std::pair<clk_t, clk_t> load_drive_program(const std::string& source) {
    test_drive_load(source);
    return {drive[0].cpu.stop_clk - maincpu_clk, drive[0].clk};
}

/// The launcher of a drive's program takes this long before the program's first instruction, and
/// that of the computer's this long.
constexpr clk_t drive_launcher_cycles = 14;
constexpr clk_t computer_launcher_cycles = 6;

TEST(SerialBusTiming, TheDriveSeesAStoreFromItsCycleOn) {
    boot_drive();
    ASSERT_TRUE(resources_set_value("DriveSyncFactor", same_pace));
    quiet_computer();

    // Polls 7 cycles apart, each of which notes its number when it finds ATN asserted.
    constexpr int polls = 20;
    std::string polling = " jmp poll0\n align 256\n";
    for (int j = 0; j < polls; ++j)
        polling += util_format("poll%d: bit BUS\n bpl poll%d\n ldx #%d\n jmp seen\n", j, j + 1, j);
    polling += util_format("poll%d: ldx #$ff\nseen: txa\n ldx #0\n note\n rts\n", polls);
    // The first poll reads in its fourth cycle, after the jump to it.
    constexpr clk_t first_read = drive_launcher_cycles + 3 + 3;
    constexpr clk_t poll_cycles = 7;

    std::set<clk_t> delays;
    for (clk_t k = 0; k < 14; ++k) {
        quiet_computer();
        const auto [ahead, start] = load_drive_program(polling);
        // The store comes one cycle later after the drive's start each time.
        const clk_t wait = 30 + k + (start - (maincpu_clk + ahead));
        const clk_t store = maincpu_clk + computer_launcher_cycles + wait + 2 + 3;
        test_machine_call(delay(wait) + " lda #$0b\n sta $dd00\n rts");
        const bytes_t seen = test_drive_finish();

        // The first poll that sees the store reads in a later cycle than the store's.
        const clk_t since_first = store + ahead - (start + first_read);
        const clk_t expected = (since_first + poll_cycles) / poll_cycles;
        ASSERT_EQ(seen, bytes_t{u8(expected)}) << "store " << k << " cycles later";
        delays.insert(expected * poll_cycles - since_first);
    }
    EXPECT_EQ(delays, (std::set<clk_t>{1, 2, 3, 4, 5, 6, 7}));
}

TEST(SerialBusTiming, TheComputerSeesAStoreFromItsCycleOn) {
    boot_drive();
    ASSERT_TRUE(resources_set_value("DriveSyncFactor", same_pace));
    quiet_computer();

    // The drive lets go of the bus, and pulls CLK in the fourth cycle of its second store.
    const std::string pulling = "put BUS,0\n" + delay(20) + " put BUS,CLK_OUT\n rts";
    constexpr clk_t pull = drive_launcher_cycles + 6 + 20 + 2 + 3;

    std::set<bool> seen_both;
    for (clk_t k = 0; k < 14; ++k) {
        quiet_computer();
        const auto [ahead, start] = load_drive_program(pulling);
        // The read comes one cycle later after the drive's start each time.
        const clk_t wait = 30 + k + (start - (maincpu_clk + ahead));
        const clk_t read = maincpu_clk + computer_launcher_cycles + wait + 3;
        test_machine_call(delay(wait) + " lda $dd00\n sta $02\n rts");
        test_drive_finish();

        const bool pulled = (mem_ram[0x02] & 0x40) == 0;
        // The read sees the store from the cycle after it.
        EXPECT_EQ(pulled, start + pull < read + ahead) << "read " << k << " cycles later";
        seen_both.insert(pulled);
    }
    EXPECT_EQ(seen_both.size(), 2u);
}

// ---- The interrupt of an edge ----

/// A drive whose ATN interrupt is armed, and the computer's store that asserts ATN.
struct edge_case_t {
    const char* name;
    drive_type_t type;
    std::string arm; ///< The drive's code that arms the interrupt alone, and drops its request.
    clk_t arm_cycles;
    std::string release;    ///< The computer's code that releases ATN.
    std::string assert_atn; ///< Two cycles and then a store of four, like "lda #$0b / sta $dd00".
};

void PrintTo(const edge_case_t& edge_case, std::ostream* os) {
    *os << edge_case.name;
}

class AtnInterruptTiming : public testing::TestWithParam<edge_case_t> {};

// The drive waits in stores, each made in the last of its 3 cycles, and so stops up to two cycles
// short of the computer's moment. The edge still bears that moment, and not where the drive stood.
TEST_P(AtnInterruptTiming, TheDriveEntersItsHandlerTwoCyclesAfterTheEdgeOrLater) {
    const edge_case_t& edge_case = GetParam();
    test_drive_boot(edge_case.type);
    test_drive_call("rts");
    ASSERT_TRUE(resources_set_value("DriveSyncFactor", same_pace));

    // The handler notes the address of the store in front of which it was entered.
    constexpr int stores = 20;
    constexpr clk_t store_cycles = 3;
    std::string waiting = edge_case.arm + R"(
        put IRQ_HANDLER,<seen
        put IRQ_HANDLER+1,>seen
        cli
stores:
)";
    for (int i = 0; i < stores; ++i)
        waiting += " sta RESULTS+32\n";
    waiting += R"(
        rts
seen:   pla
        pla
        note
        pla
        note
        rts)";
    // The stores begin after the launcher, the arming, two stores of 5 cycles and the CLI.
    const clk_t first_store = drive_launcher_cycles + edge_case.arm_cycles + 5 + 5 + 2;

    std::set<clk_t> latencies;
    for (clk_t k = 0; k < 14; ++k) {
        quiet_computer();
        test_machine_call(edge_case.release + "\n rts");
        const program_t program = test_drive_load(waiting);
        const clk_t ahead = drive[0].cpu.stop_clk - maincpu_clk;
        const clk_t start = drive[0].clk;
        // The edge comes one cycle later after the drive's start each time.
        const clk_t wait = edge_case.arm_cycles + 30 + k + (start - (maincpu_clk + ahead));
        // The edge bears the cycle after that of the store, on the drive's clock.
        const clk_t edge = maincpu_clk + computer_launcher_cycles + wait + 2 + 4 + ahead;
        test_machine_call(delay(wait) + edge_case.assert_atn + "\n rts");
        const bytes_t seen = test_drive_finish();

        // An IRQ is taken in front of the first instruction that begins two cycles after the edge
        // or later.
        clk_t entry = start + first_store;
        while (entry < edge + 2)
            entry += store_cycles;
        const uint16_t pc =
            u16(program.symbols.at("stores") + 2 * (entry - start - first_store) / store_cycles);
        EXPECT_EQ(seen, (bytes_t{lo(pc), hi(pc)})) << "edge " << k << " cycles later";
        latencies.insert(entry - edge);
    }
    EXPECT_EQ(latencies, (std::set<clk_t>{2, 3, 4}));
}

// The IEEE-488 ATN reaches the computer's side through the cartridge's TPI, where a 0 asserts it.
const std::string ieee_release = R"(
        lda #$3a
        sta $df00
        lda #$3b
        sta $df03)";
const std::string ieee_assert = " lda #$32\n sta $df00";

const std::string via1_arm = R"(
        put VIA2+IER,$7f
        put VIA1+PCR,$01        ; a rising CA1 interrupts
        put VIA1+IER,$82
        put VIA1+IFR,$7f)";

INSTANTIATE_TEST_SUITE_P(
    Drives, AtnInterruptTiming,
    testing::Values(edge_case_t{"Serial1541", DRIVE_TYPE_1541, via1_arm, 24,
                                " lda #$03\n sta $dd00", " lda #$0b\n sta $dd00"},
                    edge_case_t{"Ieee2031", DRIVE_TYPE_2031, via1_arm, 24, ieee_release,
                                ieee_assert},
                    // A rising PA7 of RIOT2 interrupts, and a read of the flags drops PA7's.
                    edge_case_t{"Ieee8050", DRIVE_TYPE_8050, " sta $0287\n lda $0285", 8,
                                ieee_release, ieee_assert}),
    [](const auto& test) { return test.param.name; });

} // namespace
