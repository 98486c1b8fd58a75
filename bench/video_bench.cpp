// The VIC-II on the whole machine, with every frame drawn into the test host's window.

#include "workload.h"

#include "services/bytes.h"
#include "services/util.h"

#include <string>
#include <vector>

namespace {

/// Boots with no speed limit, and with noise in the memory that the picture is made of.
void boot_with_picture(std::vector<std::string> options) {
    options.insert(options.end(), {"-speed", "0", "-refresh", "1"});
    test_machine_boot(options);
    for (int address = 0x0400; address < 0x4000; ++address)
        mem_store(u16(address), util_random_byte());
    for (int address = 0xD800; address < 0xDC00; ++address)
        mem_store(u16(address), util_random_byte());
}

/// A full screen of text, on which one character changes in every frame.
void show_text(const std::vector<std::string>& options) {
    boot_with_picture(options);
    test_machine_load(R"(
frame:  lda $d011
        bpl frame
        inc $0600
top:    lda $d011
        bmi top
        jmp frame)");
}

/// A multicolour bitmap that scrolls under eight large sprites, with new border and background
/// colours in the middle of every line.
void show_demo(const std::vector<std::string>& options) {
    boot_with_picture(options);
    test_machine_load(R"(
scroll = $f0
        sei
        lda #$3b
        sta $d011
        lda #$18
        sta $d018
        lda #$ff
        sta $d015
        sta $d017
        sta $d01c
        sta $d01d
        ldx #14
place:  lda places,x
        sta $d000,x
        lda places+1,x
        sta $d001,x
        dex
        dex
        bpl place

line:   lda $d012
same:   cmp $d012
        beq same
        nop
        nop
        nop
        nop
        sta $d020
        sta $d021
        cmp #$ff
        bne line
        inc scroll
        lda scroll
        and #7
        ora #$18
        sta $d016
        inc $d000
        jmp line

places: .byte 30,50, 60,72, 90,94, 120,116, 150,138, 180,160, 210,182, 240,204)");
}

const workload_t text("Video/TextScreen", [] { show_text({}); });
const workload_t uncached_text("Video/TextScreenWithoutCache", [] { show_text({"+vcache"}); });
const workload_t demo("Video/BitmapSpritesAndSplits", [] { show_demo({}); });
const workload_t doubled_demo("Video/BitmapSpritesAndSplitsDoubled", [] {
    show_demo({"-dsize", "-dscan"});
});

} // namespace
