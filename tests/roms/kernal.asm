; A small kernal for the tests: a teletype screen, the keyboard buffer, and files on the serial bus
; and on tape. The last two work through the emulator's traps only. It starts no timer and does not
; scan the keyboard, so a test program has the chips and the interrupts to itself.

        processor 6502
        include "c64.inc"

pointer         = $ac
input_unit      = $99           ; 0 is the keyboard
output_unit     = $9a           ; 0 is the screen
name_length     = $b7
file_number     = $b8
secondary       = $b9
unit            = $ba
name            = $bb
row             = $d6
file_units      = $02c0         ; by file number
file_secondaries = $02e0
tape_header     = $033c

basic_start     = $a000
cartridge_start = $8000
cartridge_mark  = $8004

        org $e000

reset   subroutine
        sei
        cld
        ldx #$ff
        txs
        ldx #4
.mark   lda cartridge_mark,x
        cmp .cbm80,x
        bne .no_cartridge
        dex
        bpl .mark
        jmp (cartridge_start)
.cbm80  .byte $c3, $c2, $cd, "80"

.no_cartridge
        lda #$37                ; BASIC, I/O and kernal in; cassette motor off
        sta $01
        lda #$2f
        sta $00
        lda #$07                ; video bank 0, serial bus released
        sta $dd00
        lda #$3f
        sta $dd02

        lda #0
        ldx #2
.zero   sta $00,x
        inx
        bne .zero
.pages  sta $0200,x
        sta $0300,x
        inx
        bne .pages

        ldx #5
.vector lda .vectors,x
        sta IRQ_VECTOR,x
        dex
        bpl .vector
        lda #<tape_header
        sta TAPE_BUFFER
        lda #>tape_header
        sta TAPE_BUFFER+1

        jsr init_screen
        cli
        jmp (basic_start)
.vectors
        .word acknowledge_irq, irq_exit, nmi_exit

irq     subroutine
        pha
        txa
        pha
        tya
        pha
        tsx
        lda $0104,x
        and #$10
        bne .brk
        jmp (IRQ_VECTOR)
.brk    jmp (BRK_VECTOR)

acknowledge_irq
        lda $dc0d
irq_exit
        pla
        tay
        pla
        tax
        pla
nmi_exit
        rti

nmi     jmp (NMI_VECTOR)

        include "kernal_screen.inc"
        include "kernal_files.inc"
        include "kernal_serial.inc"
        include "kernal_tape.inc"

        org $ff80
        .byte 1                 ; a revision whose sum the emulator does not check

        mac entry
        org {1}
        jmp {2}
        endm

        entry IRQ_EXIT, irq_exit
        entry SECOND, send_secondary
        entry TKSA, talk_secondary
        entry ACPTR, receive_byte
        entry CIOUT, send_byte
        entry UNTLK, untalk
        entry UNLSN, unlisten
        entry LISTEN, listen
        entry TALK, talk
        entry READST, read_status
        entry SETLFS, set_file
        entry SETNAM, set_name
        entry OPEN, open
        entry CLOSE, close
        entry CHKIN, select_input
        entry CHKOUT, select_output
        entry CLRCHN, deselect
        entry CHRIN, input
        entry CHROUT, output
        entry LOAD, load
        entry SAVE, save
        entry GETIN, get_key

        org $fffa
        .word nmi, reset, irq
