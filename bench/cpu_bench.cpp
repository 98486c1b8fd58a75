// The CPU on the whole machine, in console mode.

#include "workload.h"

namespace {

// The usual mix: indexed and indirect copies, arithmetic, the zero page, calls and branches.
const workload_t busy_loop("Cpu/BusyLoop", [] {
    test_machine_boot({"-console"});
    test_machine_load(R"(
sum = $f0
pointer = $fb
        lda #$00
        sta pointer
        lda #$50
        sta pointer+1
again:  ldy #0
copy:   lda $a000,y
        sta $4000,y
        eor (pointer),y
        sta (pointer),y
        jsr add
        iny
        bne copy
        inc $4100
        jmp again

add:    clc
        adc sum
        sta sum
        bcc done
        inc sum+1
done:   asl
        tax
        cpx #$80
        rts)");
});

// Nothing but the shortest instructions, so the most of them in a second.
const workload_t delay_loop("Cpu/DelayLoop", [] {
    test_machine_boot({"-console"});
    test_machine_load(R"(
wait:   dex
        bne wait
        dey
        jmp wait)");
});

// As in a game that has shut interrupts out but left the kernal's timer running.
const workload_t masked_irq("Cpu/MaskedIrq", [] {
    test_machine_boot({"-console"});
    test_machine_load(R"(
        sei
        lda #$81
        sta $dc0d
        lda #$11
        sta $dc0e
wait:   dex
        bne wait
        dey
        jmp wait)");
});

const workload_t free_roms("Cpu/FreeRomsAtThePrompt",
                           [] { test_machine_boot({"-console"}, test_roms_t::free); });

} // namespace
