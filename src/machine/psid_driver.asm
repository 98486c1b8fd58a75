; The PSID player's driver. It lives in page 3, where few tunes reach, and runs with the ROMs
; switched out. A tune may rely on the kernal's three RAM vectors, so it provides them too.

        processor 6502

PORT_DIRECTION  = $00
PORT_DATA       = $01
STACK           = $0100
VIC_CONTROL     = $D011
VIC_RASTER      = $D012
VIC_IRQ_STATUS  = $D019
VIC_IRQ_MASK    = $D01A
SID_VOLUME      = $D418
CIA1_ICR        = $DC0D
CIA2_ICR        = $DD0D

BREAK_FLAG      = $10

        org $0300

; What the emulator copies to the CPU's vectors at $FFFA.
        word nmi_entry, reset, irq_entry

; The tune's parameters, which the emulator fills in.
init_vector     word 0
play_vector     word 0          ; With a high byte of 0, the tune sets up its own interrupt.
tune_index      byte 0
volume          byte 0
port_value      byte 0

        org $0314

irq_vector      word irq
brk_vector      word reset
nmi_vector      word nmi

reset   sei
        ldx #$FF
        txs
        cld

        lda #$7F                ; No interrupts from the CIAs or the VIC-II, and none left pending.
        sta CIA1_ICR
        sta CIA2_ICR
        lda CIA1_ICR
        lda CIA2_ICR
        lda #0
        sta VIC_IRQ_MASK
        lda VIC_IRQ_STATUS
        sta VIC_IRQ_STATUS

        lda #$2F
        sta PORT_DIRECTION
        lda port_value
        sta PORT_DATA
        lda volume
        sta SID_VOLUME

        lda tune_index
        jsr init

        lda play_vector+1
        beq enable
        lda #$9B                ; A raster interrupt in line 256, once a frame.
        sta VIC_CONTROL
        lda #0
        sta VIC_RASTER
        lda #$81
        sta VIC_IRQ_MASK
        lda VIC_IRQ_STATUS
        sta VIC_IRQ_STATUS
enable  cli
idle    jmp idle

init    jmp (init_vector)
play    jmp (play_vector)

irq_entry
        pha
        txa
        pha
        tya
        pha
        tsx
        lda STACK+4,x           ; The status that the CPU pushed tells a BRK from an interrupt.
        and #BREAK_FLAG
        beq no_brk
        jmp (brk_vector)
no_brk  jmp (irq_vector)

irq     lda play_vector+1
        beq return
        jsr play
        lda VIC_IRQ_STATUS
        sta VIC_IRQ_STATUS
return  pla
        tay
        pla
        tax
        pla
        rti

nmi_entry
        sei
        jmp (nmi_vector)
nmi     rti
