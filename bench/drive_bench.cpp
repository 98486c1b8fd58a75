// The computer and a true 1541 side by side.

#include "workload.h"

#include "media/attach.h"
#include "support/disk_images.h"
#include "support/test_drive.h"

namespace {

/// Has the drive search for, read and decode the sectors of one track for ever.
void boot_with_reading_drive(const std::vector<std::string>& options = {"-console"}) {
    test_machine_start(test_drive_options(options));
    file_system_attach_disk(8, make_disk("disk.d64", {{"FILE", patterned_bytes(21 * 254)}}));
    test_machine_run_frames(2);
    test_drive_load(R"(
        put TRACK,17
        jsr SEEK
track:  put SECTOR,20
sector: jsr READ_SECTOR
        dec SECTOR
        bpl sector
        bmi track)");
}

constexpr char copy_loop[] = R"(
again:  ldy #0
copy:   lda $a000,y
        clc
        adc $f0
        sta $f0
        sta $4000,y
        iny
        bne copy
        jmp again)";

// The drive runs a frame at a time.
const workload_t both_busy("Drive/BothBusy", [] {
    boot_with_reading_drive();
    test_machine_load(copy_loop);
});

const workload_t with_picture("Drive/BothBusyWithPicture", [] {
    boot_with_reading_drive({});
    test_machine_load(copy_loop);
});

// As in a LOAD, the computer waits on the bus, and the drive runs a few cycles at a time.
const workload_t bus_polled("Drive/BusPolled", [] {
    boot_with_reading_drive();
    test_machine_load(R"(
wait:   lda $dd00
        cmp $dd00
        bne wait
        asl
        jmp wait)");
});

// As a BASIC program's GET# loop: the computer has the drive talk for each byte of a file and
// untalk again, and the DOS idles between two bytes. The kernal's routines speak the protocol.
const workload_t get_loop("Drive/GetLoop", [] {
    const std::string disk = make_disk("disk.d64", {{"FILE", patterned_bytes(600)}});
    test_machine_boot(test_drive_options({"-console", "-8", disk}), test_roms_t::free);
    test_machine_load(R"(
again:  open_named 2,8,2,4,name
        lda #200
        sta $02
byte:   ldx #2
        jsr CHKIN
        jsr CHRIN
        jsr CLRCHN
        ldy #2
pause:  dex
        bne pause
        dey
        bne pause
        dec $02
        bne byte
        lda #2
        jsr CLOSE
        jmp again
name:   byte "FILE")");
});

const workload_t idle("Drive/Idle", [] { test_drive_boot(DRIVE_TYPE_1541, {"-console"}); });

} // namespace
