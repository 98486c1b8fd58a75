; A DOS that does nothing, for the models that the tests drive with programs of their own. A call of
; the 1581's job trap returns to the caller.

        processor 6502

        org $c000
        byte "IDLE DOS"

        org $c197
        rts

        org $ff00
reset   sei
        cld
        ldx #$ff
        txs
idle    jmp idle

irq     jmp ($16)               ; IRQ_HANDLER

        org $fffa
        word reset, reset, irq
