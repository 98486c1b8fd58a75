; The start of a 1581's DOS, laid out where the emulator's start-up patch expects it. The reset code
; enters the self-test at $AF6F, which never passes here. A passing test ends at $AFC0, where the
; DOS sets the flag that has its power-up autoloader run and then goes on at $AFCA. There this DOS
; waits for ever, and keeps a copy of the flag where the computer can read it.

        processor 6502

AUTOLOAD        = $01fb         ; bit 7 set: the autoloader runs once the DOS is up
FLAG_SEEN       = $40           ; the flag as the waiting loop last found it
WAIT_TURNS      = $41           ; counts the turns of the waiting loop

        org $8000
        byte "1581 START DOS"

; A ROM whose checksum fails makes the DOS blink for ever, and so does this one.
        org $af6f
self_test
        jmp self_test

        org $afc0
passed  lda #$80
        sta AUTOLOAD
        bne waiting

        org $afca
waiting lda AUTOLOAD
        sta FLAG_SEEN
        inc WAIT_TURNS
        jmp waiting

        org $ff00
reset   sei
        cld
        ldx #$ff
        txs
        lda #0
        sta AUTOLOAD            ; nothing is to be loaded before the self-test has passed
        sta WAIT_TURNS
        jmp self_test

        org $fffa
        word reset, reset, reset
