// The whole machine through a snapshot: every chip busy at once, and compared by all it holds.

#include "c64/machine.h"
#include "drive/drive.h"
#include "drive/unit.h"
#include "services/bytes.h"
#include "services/snapshot.h"
#include "support/disk_images.h"
#include "support/test_drive.h"
#include "support/test_window.h"
#include "video/vicii/vic_ii.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace {

/// Splits the border and the background at raster lines that the CIAs' timers choose, moves two
/// sprites, and stirs both CIAs' timers, the beam and the REU into the zero page and the screen,
/// and swaps that part of the zero page with the expansion's memory again and again.
constexpr char computer_program[] = R"(
        handlers irq,nmi
        lda #5
        sta $dc05
        lda #11
        sta $dd05
        lda #$81
        sta $dc0d
        sta $dd0d
        sta $d01a
        sta $d015
        sta $d001
        sta $d00f
        sta $dc08
        lda #$40
        sta $d012
        lda #$11
        sta $dc0e
        sta $dd0e
        sta $dc0f
        ldy #0
stir:   lda $dc04
        adc $d012
        adc $dd04
        adc $dc06
        adc $dc08
        eor $f0,x
        rol
        sta $f0,x
        sta $0400,y
        sta $d800,y
        iny
        dex
        bpl stir
        lda #$f0
        sta $df02
        lda #0
        sta $df03
        sta $df08
        lda #12
        sta $df07
        lda #$92
        sta $df01
        ldx #11
        bne stir

irq:    lda $d019
        bpl timer
        sta $d019
        lda $dc04
        sta $d020
        eor $fc
        sta $d021
        sta $d000
        lda $dc06
        ora #$30
        sta $d012
        inc $d00e
timer:  lda $dc04
        adc $fc
        sta $fc
        inc $fd
        lda $dc0d
        jmp IRQ_EXIT

nmi:    inc $fe
        bit $dd0d
        rti)";

/// Goes from track to track, reads sector 0, stirs the VIA's free-running timer into it and writes
/// it back.
constexpr char drive_program[] = R"(
        put VIA1+T1_LATCH_LOW,$35
        put VIA1+T1_LATCH_HIGH,$01
        put VIA1+ACR,$40
        put VIA1+T1_HIGH,$01
        put TRACK,1
        put SECTOR,0
track:  lda TRACK
        jsr SEEK
        jsr READ_SECTOR
        ldy #0
mix:    lda BUFFER,y
        adc VIA1+T1_LOW
        sta BUFFER,y
        iny
        bne mix
        jsr WRITE_SECTOR
        inc TRACK
        lda TRACK
        cmp #36
        bne track
        put TRACK,1
        bne track)";

struct outcome_t {
    clk_t clock;
    bytes_t ram;
    bytes_t drive_ram;
    std::vector<uint8_t> frame;
    std::vector<uint32_t> picture;
    /// What every module holds, as a snapshot taken at the end.
    bytes_t modules;

    bool operator==(const outcome_t&) const = default;
};

std::string save(const std::string& name) {
    const std::string file = scratch_path(name);
    EXPECT_TRUE(machine_write_snapshot(file, {.disks = true}));
    return file;
}

outcome_t run_to(clk_t end) {
    test_drive_run(end - maincpu_clk);
    const std::string file = save("end.ysf");
    return {maincpu_clk,
            {mem_ram.begin(), mem_ram.end()},
            {drive[0].memory.ram.begin(), drive[0].memory.ram.end()},
            vic_ii_frame_buffer().data,
            test_window.pixels,
            snapshot_open(file, "C64").value().data};
}

/// Names the module of a snapshot that holds the byte at `offset`, and the offset within it.
std::string module_at(const bytes_t& snapshot, size_t offset) {
    constexpr size_t file_header = 37, name_size = 16, size_field = 18, module_header = 22;
    for (size_t start = file_header; start + module_header <= snapshot.size();) {
        const size_t size = get_le32(snapshot, start + size_field);
        if (size < module_header)
            break;
        if (offset < start + size) {
            const auto name = std::span(snapshot).subspan(start, name_size);
            return std::string(name.begin(), std::ranges::find(name, 0)) + " at " +
                   std::to_string(offset - start - module_header);
        }
        start += size;
    }
    return "the end";
}

/// Where two outcomes part, for the message of a failure.
std::string first_difference(const outcome_t& a, const outcome_t& b) {
    const auto where = [](const auto& x, const auto& y) {
        if (x.size() != y.size())
            return std::string("sizes ") + std::to_string(x.size()) + " and " +
                   std::to_string(y.size());
        return std::string("offset ") + std::to_string(std::ranges::mismatch(x, y).in1 - x.begin());
    };
    if (a.clock != b.clock)
        return "clock";
    if (a.ram != b.ram)
        return "RAM at " + where(a.ram, b.ram);
    if (a.drive_ram != b.drive_ram)
        return "drive RAM at " + where(a.drive_ram, b.drive_ram);
    if (a.frame != b.frame)
        return "frame at " + where(a.frame, b.frame);
    if (a.picture != b.picture)
        return "picture at " + where(a.picture, b.picture);
    const size_t offset = std::ranges::mismatch(a.modules, b.modules).in1 - a.modules.begin();
    return "the snapshot's module " + module_at(a.modules, offset);
}

TEST(ExactSnapshot, EveryChipGoesOnFromOneAsIfItHadNotBeenTaken) {
    test_drive_boot(DRIVE_TYPE_1541, {"-reu", "-refresh", "1", "-8", make_disk("disk.d64")});
    test_drive_load(drive_program);
    test_machine_load(computer_program);
    test_machine_run_frames(3);
    const std::string start = save("start.ysf");
    const clk_t middle = maincpu_clk + 37 * C64_PAL_CYCLES_PER_RFSH + 12345;
    // Far more than a frame passes after the middle, so the frame buffer holds only lines drawn
    // since: the picture is what the machine shows, not part of what it holds.
    const clk_t end = maincpu_clk + 80 * C64_PAL_CYCLES_PER_RFSH;
    const outcome_t straight = run_to(end);
    // The drive has read and rewritten two tracks at least.
    constexpr uint16_t track = 0x10;
    ASSERT_GE(straight.drive_ram[track], 3);

    // Saving in the middle changes nothing ...
    ASSERT_TRUE(machine_read_snapshot(start));
    test_machine_run(middle - maincpu_clk);
    const std::string halfway = save("middle.ysf");
    const outcome_t saved = run_to(end);
    EXPECT_TRUE(saved == straight) << first_difference(saved, straight);

    // ... and a machine that has lived on and been switched off and on goes on from the middle.
    machine_powerup();
    test_machine_run_frames(2);
    ASSERT_TRUE(machine_read_snapshot(halfway));
    const outcome_t loaded = run_to(end);
    EXPECT_TRUE(loaded == straight) << first_difference(loaded, straight);
}

} // namespace
