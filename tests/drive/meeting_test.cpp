// The cycle at which the computer and a drive see each other's changes on the buses.

#include "drive/transfers.h"
#include "drive/unit.h"
#include "machine/upcalls.h"
#include "services/resources.h"
#include "services/util.h"
#include "support/disk_images.h"
#include "support/test_drive.h"

#include <gmock/gmock.h>

#include <algorithm>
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

// ---- A pulse between two looks ----

/// A drive of one model, as the pulse below needs it.
struct pulse_case_t {
    const char* name;
    drive_type_t type;
    const char* lines; ///< The port that the serial bus reaches.
    std::string setup; ///< What the drive's program does first: lets go of the bus, sets its rate.
    clk_t rate;        ///< Millions of the drive's cycles in a second.
};

void PrintTo(const pulse_case_t& pulse_case, std::ostream* os) {
    *os << pulse_case.name;
}

constexpr clk_t pulse_cycles = 68;
constexpr clk_t look_distance = 70;
constexpr int delays = 301;

/// Each time the computer releases ATN, the drive pulls CLK for 68 of its cycles, some 140 of the
/// computer's cycles later. It polls in loops of 11 cycles, and every way from one poll to the
/// next takes a multiple of 11 cycles, so that its polls keep their phase. The computer's 65536
/// cycles are 66517 of a 1 MHz drive's, 11 times 6047, or twice that at 2 MHz, so a computer that
/// releases ATN every 65536 cycles is seen by the same poll of the loop each time.
std::string pulsing_drive(const pulse_case_t& pulse_case) {
    // The pull is made 12 cycles and the wait after the read of the poll that sees the release,
    // and the next poll reads 87 cycles and the wait after it; the poll that sees ATN asserted is
    // followed 13 cycles and the wait `rearm` later.
    const clk_t wait = (pulse_case.rate == 1 ? 12 : 26) * 11 + 1;
    constexpr clk_t rearm = 9;
    return pulse_case.setup + util_format(R"(
lines = %s
        jmp wait_release
        align 256
wait_release:
        bit lines
        bpl released
        nop
        jmp wait_release
released:
        jmp pulse
wait_assert:
        bit lines
        bmi asserted
        nop
        jmp wait_assert
asserted:
        jmp again
pulse:
%s
        put lines,CLK_OUT
%s
        put lines,0
        jmp wait_assert
again:
%s
        jmp wait_release)",
                                          pulse_case.lines, delay(wait).c_str(),
                                          delay(pulse_cycles - 6).c_str(), delay(rearm).c_str());
}

constexpr uint16_t looks_start = 0x2000;

/// For each delay d from 0 to 300, the computer releases ATN, looks at the bus 12 + d cycles
/// after the cycle of its store and 70 cycles after that, and asserts ATN again. It notes both
/// looks and the low and high byte of a timer whose period is 65536 cycles, four bytes at
/// `looks_start` + 4d. A trial takes 65536 cycles. Its variable delays go through runs of $C9, in
/// which every byte costs one cycle: CMP #$C9 for two, and the end, $C5 $EA, takes 3 as CMP $EA
/// or, entered one byte earlier, 4 as CMP #$C5 and NOP.
std::string looking_computer() {
    // The trial's fixed cycles, with the loop that takes up the rest.
    constexpr clk_t fixed = 556;
    constexpr clk_t outer_loops = 50;
    constexpr clk_t loops = 1286 * outer_loops + 1;
    return util_format(R"(
delay = $f0
enter1 = $f2
enter2 = $f4
looks = $f6
look1 = $fa
look2 = $fb
timer = $fc
        sei
        lda #0
        sta $d011
        sta delay
        sta delay+1
        lda #<$%04x
        sta looks
        lda #>$%04x
        sta looks+1
        lda #$3f
        sta $dd02
        lda #$0b
        sta $dd00
        lda #$7f
        sta $dc0d
        lda #$ff
        sta $dc04
        sta $dc05
        lda #$11
        sta $dc0e
blank:  bit $d011
        bpl blank
        jmp trial
        align 256
pad:    ldx #%d
outer:  ldy #0
inner:  dey
        bne inner
        dex
        bne outer
%s
trial:  lda $dc04
        sta timer
        lda $dc05
        sta timer+1
        sec
        lda #<run1_end
        sbc delay
        sta enter1
        lda #>run1_end
        sbc delay+1
        sta enter1+1
        clc
        lda #<(run2_end - %d)
        adc delay
        sta enter2
        lda #>(run2_end - %d)
        adc delay+1
        sta enter2+1
        lda #$03
        sta $dd00
        jmp (enter1)
        ds.b %d, $c9
run1_end:
        byte $c5, $ea
        lda $dd00
        sta look1
%s
        lda $dd00
        sta look2
        ldy #0
        lda look1
        sta (looks),y
        iny
        lda look2
        sta (looks),y
        iny
        lda timer
        sta (looks),y
        iny
        lda timer+1
        sta (looks),y
        jmp (enter2)
        ds.b %d, $c9
run2_end:
        byte $c5, $ea
        lda #$0b
        sta $dd00
        clc
        lda looks
        adc #4
        sta looks
        lda looks+1
        adc #0
        sta looks+1
        clc
        lda delay
        adc #1
        sta delay
        lda delay+1
        adc #0
        sta delay+1
        lda delay
        eor #<%d
        sta look1
        lda delay+1
        eor #>%d
        ora look1
        beq done
        jmp pad
done:   lda #$1b
        sta $d011
        rts)",
                       looks_start, looks_start, int{outer_loops},
                       delay(65536 - fixed - loops).c_str(), delays - 1, delays - 1, delays - 1,
                       delay(look_distance - 7).c_str(), delays - 1, delays, delays);
}

class PulseBetweenLooks : public testing::TestWithParam<pulse_case_t> {};

// The drive's 68 cycles last 66.997 of the computer's at 1 MHz and 33.498 at 2 MHz, and so hold
// either that number's whole part of the computer's reads or one more, as the two clocks' phase
// falls. The looks 70 cycles apart see the pulse at twice as many delays, and between, where the
// first comes before the pulse and the second after it, they miss it at 70 less that many.
TEST_P(PulseBetweenLooks, TwoLooks70CyclesApartMissItAsTheClockRatesSay) {
    const pulse_case_t& pulse_case = GetParam();
    test_drive_boot(pulse_case.type);
    quiet_computer();
    test_drive_load(pulsing_drive(pulse_case));
    test_drive_run(1000);
    test_machine_call(looking_computer(), (delays + 1) * 65536);

    const bytes_t noted = test_machine_peek(looks_start, 4 * delays);
    std::vector<bool> first(delays), second(delays);
    for (int d = 0; d < delays; ++d) {
        // Every trial meets the drive at the same phase of the two clocks.
        ASSERT_EQ(noted[4 * d + 2], noted[2]) << "delay " << d;
        ASSERT_EQ(noted[4 * d + 3], noted[3]) << "delay " << d;
        first[d] = (noted[4 * d] & 0x40) == 0;
        second[d] = (noted[4 * d + 1] & 0x40) == 0;
    }

    // The first look sees the pulse at one run of delays, and the second 70 delays earlier.
    const auto begin = std::find(first.begin(), first.end(), true);
    const auto end = std::find(begin, first.end(), false);
    ASSERT_EQ(std::find(end, first.end(), true), first.end());
    const int seen_from = int(begin - first.begin());
    const int seen = int(end - begin);
    ASSERT_GE(seen_from, int{look_distance});
    for (int d = 0; d < delays; ++d)
        EXPECT_EQ(second[d], d + look_distance < delays && first[d + look_distance]) << d;

    const double pulse = double(pulse_cycles) * C64_PAL_CYCLES_PER_SEC / (pulse_case.rate * 1e6);
    const int reads_in_pulse = int(pulse);
    EXPECT_TRUE(seen == reads_in_pulse || seen == reads_in_pulse + 1) << seen << " of " << pulse;

    int misses = 0;
    int between = 0;
    for (int d = 0; d < delays; ++d) {
        if (!first[d] && !second[d]) {
            ++misses;
            between += d > seen_from - int{look_distance} && d < seen_from ? 1 : 0;
        }
    }
    EXPECT_EQ(misses, delays - 2 * seen);
    EXPECT_EQ(between, int{look_distance} - seen);
    const double window = double(look_distance) - pulse;
    EXPECT_TRUE(between == int(window) || between == int(window) + 1)
        << between << " of " << window;
}

const std::string release_bus = " put BUS,0\n";

INSTANTIATE_TEST_SUITE_P(
    Drives, PulseBetweenLooks,
    testing::Values(pulse_case_t{"Drive1541", DRIVE_TYPE_1541, "BUS", release_bus, 1},
                    pulse_case_t{"Drive1541II", DRIVE_TYPE_1541II, "BUS", release_bus, 1},
                    pulse_case_t{"Drive1571", DRIVE_TYPE_1571, "BUS", release_bus, 1},
                    pulse_case_t{"Drive1571At2MHz", DRIVE_TYPE_1571, "BUS",
                                 release_bus + " put VIA1+PRA,$20\n", 2},
                    // The 1581's CIA has its outputs to set first.
                    pulse_case_t{"Drive1581", DRIVE_TYPE_1581, "$4001",
                                 " put $4001,0\n put $4003,$1a\n", 2}),
    [](const auto& test) { return test.param.name; });

} // namespace
