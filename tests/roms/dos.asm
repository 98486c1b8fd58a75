; A small DOS for the 1541, 1541-II and 1571. It speaks the serial bus's protocol as unit 8 or 9,
; and serves the files of a disk, which it reads from the GCR surface. Its reset code and its idle
; loop lie where the emulator's idle patch expects them.

        processor 6502
        include "drive.inc"

address         = $18
atn_pending     = $19
role            = $1a           ; 0, or the command that addressed us
secondary       = $1b
name_length     = $1c
lines           = $1d
shifter         = $1e
is_last         = $1f
position        = $20           ; of the next byte in BUFFER; 0 while the file is not yet open
head_track      = $21           ; 0 while it is not known
steps           = $22
index           = $23
checksum        = $24
gcr_pointer     = $26
gcr_bits        = $28

name            = $0200
nybbles         = $0220         ; by their GCR code
header          = $0240
gcr             = $0400

LISTEN          = $20
TALK            = $40
OPEN            = $f0

        org $c000
        byte "TEST DOS"

        org $c200
        jmp seek
        jmp read_sector
        jmp write_sector
        jmp format_sector

        include "dos_bus.inc"
        include "dos_disk.inc"

; ---- Files ----

; Sends the file whose name was given. A missing file is answered with silence.
send_file subroutine
        lda position
        bne .byte
        jsr find_file
        bcs .done
.block  jsr fetch_block
        put position,2
.byte   ldx position
        lda BUFFER
        bne .more
        cpx BUFFER+1            ; the last block has its length in place of a link
        bcc .more
        lda BUFFER,x
        sec
        jmp send
.more   lda BUFFER,x
        clc
        jsr send
        inc position
        bne .byte
        jsr follow_link
        bne .block
.done   rts

; Sets TRACK and SECTOR to the file's first block, or sets the carry.
find_file subroutine
        put TRACK,18
        put SECTOR,1
.block  jsr fetch_block
        put index,0
.entry  ldx index
        ldy #0
.char   lda BUFFER+5,x
        cpy name_length
        beq .ended
        cmp name,y
        bne .next
        inx
        iny
        bne .char
.ended  cmp #$a0
        bne .next
        ldx index
        lda BUFFER+3,x
        sta TRACK
        lda BUFFER+4,x
        sta SECTOR
        clc
        rts
.next   lda index
        clc
        adc #32
        sta index
        bne .entry
        jsr follow_link
        bne .block
        sec
        rts

fetch_block
        lda TRACK
        jsr seek
        jmp read_sector

; Sets Z if there is no next block.
follow_link
        lda BUFFER+1
        sta SECTOR
        lda BUFFER
        sta TRACK
        rts

; ---- Interrupts ----

irq     jmp (IRQ_HANDLER)

dos_irq subroutine
        pha
        lda VIA2+T1_LOW
        lda VIA1+IFR
        and #$02
        beq .done
        sta atn_pending
        sta VIA1+IFR
.done   pla
        rti

; ---- Start ----

start   subroutine
        put IRQ_HANDLER,<dos_irq
        put IRQ_HANDLER+1,>dos_irq
        jsr make_nybble_table
        put MECHANISM,$03       ; the stepper stays at the phase of its undriven pins
        put VIA2+DDRB,$6f
        put VIA2+PCR,$ee
        put VIA2+ACR,$40        ; a tick every 10000 cycles wakes the idle loop
        put VIA2+T1_LOW,<9998
        put VIA2+T1_HIGH,>9998
        put VIA2+IER,$c0
        put VIA1+DDRB,DATA_OUT|CLK_OUT|ATN_ACK
        put VIA1+DDRA,$24       ; a 1571 starts on side 0, at 1 MHz
        put VIA1+PCR,$01        ; ATN interrupts
        put VIA1+IER,$82
        ldx #8
        lda BUS
        and #$20
        beq .jumper
        inx
.jumper stx address
        jmp idle

        org $eaa0
reset   subroutine
        sei
        cld
        ldx #0
        txa
.clear  sta $00,x
        inx
        bne .clear
        dex
        txs
        jmp self_test

        org $eae4
self_test
        inc SELF_TESTS
        nop
        nop
        inc SELF_TESTS
        jmp start

        org $ebff
idle    subroutine
        cli
        lda atn_pending
        beq .turn
        jmp attention
.turn   inc IDLE_TURNS
        bne .again
        inc IDLE_TURNS+1
.again  jmp idle_end

        org $ec9b
idle_end
        jmp idle

        org $fffa
        word reset, reset, irq
