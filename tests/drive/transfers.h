// Transfers from a drive to the computer, which several tests start and then disturb.

#pragma once

#include "support/disk_images.h"
#include "support/test_drive.h"

/// Where the transfers put what they receive.
constexpr uint16_t received_start = 0x4000;

/// A program of three blocks that loads there.
inline disk_file_t file_to_load() {
    bytes_t contents = patterned_bytes(600);
    contents[0] = 0x00;
    contents[1] = 0x40;
    return {"GAME", contents};
}

/// Has the kernal load that program. When it is done $02 is 1, or $FF after an error.
inline void start_kernal_load(int unit = 8) {
    test_machine_load("unit = " + std::to_string(unit) + R"(
        lda #0
        sta $02
        lda #1
        ldx #unit
        ldy #1
        jsr SETLFS
        lda #4
        ldx #<name
        ldy #>name
        jsr SETNAM
        lda #0
        jsr LOAD
        bcs failed
        inc $02
        rts
failed: dec $02
        rts
name:   byte "GAME")");
}

/// Runs until a transfer is done, and returns what it has received, or nothing after an error.
inline bytes_t finish_transfer(size_t size) {
    test_machine_run_until([] { return mem_ram[0x02] != 0; });
    return mem_ram[0x02] == 1 ? test_machine_peek(received_start, size) : bytes_t{};
}

inline bool kernal_load_succeeds() {
    const bytes_t contents = file_to_load().contents;
    return finish_transfer(contents.size() - 2) == bytes_t(contents.begin() + 2, contents.end());
}

/// Joins the top two bits of each of the four bytes at `pairs` into A, the last byte's in bits 7
/// and 6.
inline const std::string join_pairs = R"(
        ldx #3
join:   asl pairs,x
        rol
        asl pairs,x
        rol
        dex
        bpl join)";

/// The drive's half of a transfer as fast loaders make it: sends the 256 bytes of its buffer, each
/// when the computer asks for it. After one edge on DATA come four pairs of bits, ten cycles apart.
/// The drive sees the edge up to six cycles late, which leaves the computer a window of three or
/// four cycles for each pair. Between two bytes the drive holds CLK.
inline const std::string send_buffer = R"(
pairs = RESULTS
        ldy #0
byte:   ldx #0
        lda BUFFER,y
        eor #$ff
        sta pairs+4
split:  lda #0
        lsr pairs+4
        bcc clk_set
        ora #CLK_OUT
clk_set: lsr pairs+4
        bcc data_set
        ora #DATA_OUT
data_set: note
        cpx #4
        bne split
        lda #DATA_IN
asked:  bit BUS
        beq asked
        ldx #0
        stx BUS
edge:   bit BUS
        bne edge
k:      set 0
        repeat 4
        lda pairs+k
        sta BUS
        bit pairs
k:      set k+1
        repend
        nop
        put BUS,CLK_OUT
        iny
        bne byte)";

/// The computer's side of the serial bus, set up for such a transfer: interrupts masked, and no bad
/// lines from the next frame on.
inline const std::string quiet_bus = R"(
        sei
        ldy #0
        sty $02
        sty $d011
        lda #$3f
        sta $dd02
blank:  bit $d011
        bpl blank)";

/// The computer's half: asks for the next byte and receives it into A.
inline const std::string receive_byte = R"(
pairs = $f0
        lda #$23
        sta $dd00
ready:  bit $dd00
        bvc ready
        lda #$03
        sta $dd00
        repeat 7
        nop
        repend
k:      set 0
        repeat 4
        lda $dd00
        sta pairs+k
        bit pairs
k:      set k+1
        repend)" + join_pairs;

/// Sends the drive's buffer to `received_start` in the computer.
inline void start_two_bit_transfer() {
    test_drive_load(" put BUS,CLK_OUT\n" + send_buffer + "\n rts");
    test_machine_load(quiet_bus + "\nbyte:" + receive_byte + R"(
        sta $4000,y
        iny
        bne byte
        inc $02
        rts)");
}
