// The SID as programs on the whole machine see it.

#include "c64/machine.h"
#include "machine/maincpu.h"
#include "services/bytes.h"
#include "sound/sid/sid.h"
#include "sound/sound.h"
#include "sound/sound_rig.h"
#include "support/scratch.h"
#include "support/test_machine.h"

#include <gmock/gmock.h>

#include <set>

namespace {

using testing::HasSubstr;

// $1CD6 is 7382, and 7382 * 985248 / 2^24 gives 433.5 Hz. Sustain 15 keeps the level steady while
// the pitch is measured.
TEST(Sid, TamsuSawtoothReachesAWaveFileAtItsPitch) {
    test_machine_boot({"-sound", "-sounddev", "wav", "-soundarg", scratch_path("a.wav"), "-tamsu"});
    test_machine_call(R"(
            lda #$D6
            sta $D400
            lda #$1C
            sta $D401
            lda #$F0
            sta $D406
            lda #$0F
            sta $D418
            lda #$21
            sta $D404
            rts)");
    test_machine_run_frames(150);
    // The sizes in the header are only right after the close.
    sound_close();

    const bytes_t file = read_file("a.wav");
    EXPECT_EQ(get_le32(file, 4), file.size() - 8);
    EXPECT_EQ(get_le32(file, 24), 22050U);
    EXPECT_EQ(get_le32(file, 40), file.size() - 44);
    samples_t samples;
    for (size_t offset = 44; offset < file.size(); offset += 2)
        samples.push_back(static_cast<int16_t>(get_le16(file, offset)));
    // The measured half spans about 33000 samples, so a crossing misplaced by one sample shifts
    // the result by only 0.013 Hz.
    EXPECT_NEAR(pitch_of(samples, 22050), 433.5, 0.05);
}

TEST(Sid, EveryStoreArrivesAtItsCycleAndAResetClearsTheRegisters) {
    test_machine_boot(
        {"-sound", "-sounddev", "dump", "-soundarg", scratch_path("a.txt"), "-tamsu"});
    // Interrupts and bad lines would add cycles between the stores, hence `sei` and the wait for a
    // raster value of 0. $D7F8 is a mirror: its low five bits are 24, the same register as $D418.
    test_machine_call(R"(
            sei
    wait:   lda $D012       ; Get clear of the bad lines.
            bne wait
            lda #14
            sta $D41F
            sta $D7F8
            inc $D418       ; It reads 14 back from the chip's data bus.
            rts)");
    machine_powerup();
    test_machine_run(20);
    sound_close();

    std::string clearing;
    for (int reg = 0; reg < 32; ++reg)
        clearing += "0 " + std::to_string(reg) + " 0\n";
    // `sta` takes 4 cycles. `inc` takes 6 and writes in its last two, first the old value and then
    // the new one, which gives the distances 5 and 1. The clearing stores all count 0, the first
    // included.
    EXPECT_THAT(read_text("a.txt"), HasSubstr(" 31 14\n4 24 14\n5 24 14\n1 24 15\n" + clearing));
    EXPECT_THAT(sid_registers(), testing::Each(0));
}

TEST(Sid, FirstStoreAfterTheCpusSnapshotModuleIsNoDoubleWrite) {
    test_machine_boot({"-sound", "-sounddev", "dump", "-soundarg", scratch_path("a.txt")});
    sound_close();
    // Taken for a read-modify-write, the store would leave two lines, as `inc` does in the test
    // above.
    maincpu_rmw_flag = -1; // As reading that module leaves it.
    sid_store(0xD418, 15);
    sound_close();
    EXPECT_EQ(read_text("a.txt"), "0 24 15\n");
}

TEST(Sid, WithoutSoundVoice3IsRandomAndThePaddlesAreUnconnected) {
    test_machine_boot();
    sid_reset();
    // Booting may log lines of its own, so only what follows this point is compared.
    const size_t logged = log_text().size();
    EXPECT_EQ(sid_read(0xD419), 0xFF);
    EXPECT_EQ(sid_read(0xD41A), 0xFF);
    EXPECT_EQ(log_text().size(), logged);

    sid_store(0xD400, 0x55);
    EXPECT_EQ(sid_read(0xD400), 0);
    for (const uint16_t address : {u16(0xD41B), u16(0xD41C)}) {
        std::set<uint8_t> values;
        for (int i = 0; i < 32; ++i)
            values.insert(sid_read(address));
        // 32 even draws from 256 values give about 30 different ones, so 20 leaves ample room for
        // chance.
        EXPECT_GT(values.size(), 20U);
    }
    // Many reads, one warning; the paddle reads before them caused none.
    EXPECT_EQ(log_text().substr(logged),
              "SID: Warning: program reading sid-registers (no sound)\n");
}

TEST(Sid, SnapshotBringsTheRegistersBackAndTheEngineStartsFromThem) {
    test_machine_boot({"-sound", "-sounddev", "dummy", "-tamsu"});
    test_machine_call(R"(
            lda #$F0
            sta $D414
            lda #$41        ; A pulse of width 0 is always high.
            sta $D412
            rts)");
    const std::string file = scratch_path("a.ysf");
    ASSERT_TRUE(machine_write_snapshot(file));
    sid_store(0xD412, 0);
    // Proves that the waveform is gone, so that the 0xFF below can only come from the snapshot.
    ASSERT_EQ(sid_read(0xD41B), 0);

    ASSERT_TRUE(machine_read_snapshot(file));
    test_machine_run_frames(2);
    EXPECT_EQ(sid_read(0xD41B), 0xFF);
    // Attack 0 climbs a step every 9 cycles, so the restarted envelope needs about 2300 cycles to
    // reach 255, well within two frames.
    EXPECT_EQ(sid_read(0xD41C), 0xFF);
}

TEST(Sid, NewerOrShortModuleChangesNoRegister) {
    test_machine_boot();
    const struct {
        snapshot_version_t version;
        size_t size;
        // The accepted case has to come last: the refused ones expect registers that are still 0.
        // The module of 31 bytes shows that a short read must not leave a part behind.
        bool accepted;
    } cases[] = {{{1, 1}, 32, false}, {{2, 0}, 32, false}, {{1, 0}, 31, false}, {{1, 0}, 32, true}};
    for (const auto& c : cases) {
        snapshot_t written = snapshot_create(scratch_path("a.ysf"), {1, 0}, "C64");
        snapshot_module_t m = snapshot_module_create(written, "SID", c.version);
        snapshot_module_write_byte_array(m, bytes_t(c.size, 0x22));
        // The module has to be closed before its snapshot, and `&&` keeps that order.
        ASSERT_TRUE(snapshot_module_close(m) && snapshot_close(written));

        snapshot_t snapshot = snapshot_open(written.file_name, "C64").value();
        EXPECT_EQ(sid_read_snapshot_module(snapshot), c.accepted);
        EXPECT_THAT(sid_registers(), testing::Each(c.accepted ? 0x22 : 0));
    }
    EXPECT_THAT(log_text(), HasSubstr("Error: SID: Snapshot module version (1.1) newer than 1.0."));
}

} // namespace
