// Three filtered voices at 44100 Hz on the whole machine, in console mode.

#include "workload.h"

#include <string>
#include <vector>

namespace {

// As a music player does, it waits for a raster line and then writes every register. A pulse, a
// sawtooth and a triangle go through the resonating low-pass, whose cutoff sweeps.
void play_chord(std::vector<std::string> options) {
    options.insert(options.begin(), {"-console", "-sound", "-soundrate", "44100"});
    test_machine_boot(options);
    test_machine_load(R"(
frame:  lda $d012
        cmp #$fc
        bne frame
        ldx #24
copy:   lda chord,x
        sta $d400,x
        dex
        bpl copy
        inc cutoff
        jmp frame

chord:  byte $d6, $1c, $00, $08, $41, $09, $a9
        byte $55, $24, $00, $00, $21, $09, $a9
        byte $34, $2b, $00, $00, $11, $09, $a9
        byte $00
cutoff: byte $00, $87, $1f)");
}

const workload_t classic("Sound/Classic", [] { play_chord({"-sounddev", "speed", "+tamsu"}); });
const workload_t tamsu("Sound/Tamsu", [] { play_chord({"-sounddev", "speed", "-tamsu"}); });

// The same chord logged: a line for every store, and the engine's state at every frame's end.
const workload_t dump("Sound/Dump", [] {
    play_chord({"-sounddev", "dump", "-soundarg", "/dev/null", "+tamsu"});
});

} // namespace
