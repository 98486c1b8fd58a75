; What the test kernal has in place of BASIC: a prompt that takes these lines.
;
;       LOAD["name"[,unit[,secondary]]]
;       SAVE["name"[,unit[,secondary]]]
;       SYS address
;       RUN                     of a program whose first line is a SYS
;
; A line that fails prints "?ERROR" and the number in hexadecimal.

        processor 6502
        include "c64.inc"

number          = $14
scratch         = $22
cursor          = $7a           ; points at the text being read; Y is the offset
line            = $0200
line_size       = 88
program         = $0801
token_sys       = $9e
error_syntax    = 11
quote           = $22

        org $a000
        .word start

start   lda #<program
        sta TEXT_START
        sta TEXT_END
        lda #>program
        sta TEXT_START+1
        sta TEXT_END+1
        lda #0
        sta program+4           ; no SYS yet

ready   subroutine
        ldx #text_ready-texts
        jsr print_text
        ldx #0
.key    jsr CHRIN
        cmp #13
        beq .enter
        sta line,x
        cpx #line_size-1
        beq .key
        inx
        bne .key
.enter  lda #0
        sta line,x
        jsr execute
        bcc ready

        pha
        ldx #text_error-texts
        jsr print_text
        pla
        pha
        lsr
        lsr
        lsr
        lsr
        jsr print_digit
        pla
        and #$0f
        jsr print_digit
        jmp ready

; Runs the line, whose first two letters tell the commands apart. Fails as the kernal does.
execute subroutine
        lda #<line
        sta cursor
        lda #>line
        sta cursor+1
        lda line
        ldx line+1
        cmp #'L
        beq load
        cmp #'R
        beq run
        cmp #'S
        bne syntax_error
        cpx #'A
        beq save
        ldy #3
        cpx #'Y
        beq sys
syntax_error
        lda #error_syntax
        sec
        rts

run     lda TEXT_START
        sta cursor
        lda TEXT_START+1
        sta cursor+1
        ldy #4                  ; behind the link and the line number
        lda (cursor),y
        cmp #token_sys
        bne syntax_error
        iny
sys     subroutine
        jsr read_number
        jsr .call
        clc
        rts
.call   jmp (number)

load    subroutine
        jsr read_file
        lda #0
        ldx TEXT_START
        ldy TEXT_START+1
        jsr LOAD
        bcs .done
        stx TEXT_END
        sty TEXT_END+1
.done   rts

save    jsr read_file
        lda #TEXT_START
        ldx TEXT_END
        ldy TEXT_END+1
        jmp SAVE

; Hands the name, the unit (the tape if none is given) and the secondary address to the kernal.
read_file subroutine
        ldx #0
        ldy #4
        lda line,y
        cmp #quote
        bne .named
.name   iny
        lda line,y
        beq .named
        inx
        cmp #quote
        bne .name
        dex
        iny
.named  sty scratch
        txa
        ldx #<(line + 5)
        ldy #>(line + 5)
        jsr SETNAM
        ldy scratch
        lda #1
        jsr .parameter
        pha
        lda #0
        jsr .parameter
        tay
        pla
        tax
        lda #1
        jmp SETLFS

; Returns the number behind a comma; without a comma, A stays.
.parameter
        ldx line,y
        cpx #$2c
        bne .absent
        iny
        jsr read_number
        lda number
.absent rts

; Reads a decimal number, after any blanks.
read_number subroutine
        lda #0
        sta number
        sta number+1
        dey
.blank  iny
        lda (cursor),y
        cmp #$20
        beq .blank
.digit  lda (cursor),y
        eor #$30
        cmp #10
        bcs .done
        sta scratch             ; scratch = digit + 10 * number
        lda #0
        sta scratch+1
        ldx #10
.add    clc
        lda scratch
        adc number
        sta scratch
        lda scratch+1
        adc number+1
        sta scratch+1
        dex
        bne .add
        sta number+1
        lda scratch
        sta number
        iny
        bne .digit
.done   rts

print_digit
        tax
        lda digits,x
        jmp CHROUT

; Prints the text at offset X.
print_text subroutine
        lda texts,x
        beq .done
        jsr CHROUT
        inx
        bne print_text
.done   rts

digits  .byte "0123456789ABCDEF"
texts
text_ready
        .byte 13, "READY.", 13, 0
text_error
        .byte "?ERROR ", 0

        org $bfff
        .byte 0
