// The 6502's decoder: which operation and which addressing mode each of the 256 opcodes stands for.
// Users of the processor include core/cpu6502.h.

#pragma once

#include "core/cpu6502_instructions.h"

template <cpu6502_bus Bus>
void cpu6502_instruction_t<Bus>::execute(uint8_t opcode) {
    switch (opcode) {
    // Loads, stores and transfers.
    case 0xA1: lda(load<izx>()); break;
    case 0xA5: lda(load<zp>()); break;
    case 0xA9: lda(load<imm>()); break;
    case 0xAD: lda(load<absolute>()); break;
    case 0xB1: lda(load<izy>()); break;
    case 0xB5: lda(load<zpx>()); break;
    case 0xB9: lda(load<aby>()); break;
    case 0xBD: lda(load<abx>()); break;
    case 0xA2: ldx(load<imm>()); break;
    case 0xA6: ldx(load<zp>()); break;
    case 0xAE: ldx(load<absolute>()); break;
    case 0xB6: ldx(load<zpy>()); break;
    case 0xBE: ldx(load<aby>()); break;
    case 0xA0: ldy(load<imm>()); break;
    case 0xA4: ldy(load<zp>()); break;
    case 0xAC: ldy(load<absolute>()); break;
    case 0xB4: ldy(load<zpx>()); break;
    case 0xBC: ldy(load<abx>()); break;
    case 0x81: store<izx>(regs.a); break;
    case 0x85: store<zp>(regs.a); break;
    case 0x8D: store<absolute>(regs.a); break;
    case 0x91: store<izy>(regs.a); break;
    case 0x95: store<zpx>(regs.a); break;
    case 0x99: store<aby>(regs.a); break;
    case 0x9D: store<abx>(regs.a); break;
    case 0x86: store<zp>(regs.x); break;
    case 0x8E: store<absolute>(regs.x); break;
    case 0x96: store<zpy>(regs.x); break;
    case 0x84: store<zp>(regs.y); break;
    case 0x8C: store<absolute>(regs.y); break;
    case 0x94: store<zpx>(regs.y); break;
    case 0xAA: transfer(regs.x, regs.a); break;
    case 0xA8: transfer(regs.y, regs.a); break;
    case 0x8A: transfer(regs.a, regs.x); break;
    case 0x98: transfer(regs.a, regs.y); break;
    case 0xBA: transfer(regs.x, regs.sp); break;
    case 0x9A: txs(); break;
    case 0x48: pha(); break;
    case 0x68: pla(); break;
    case 0x08: php(); break;
    case 0x28: plp(); break;

    // Logic and arithmetic.
    case 0x01: ora(load<izx>()); break;
    case 0x05: ora(load<zp>()); break;
    case 0x09: ora(load<imm>()); break;
    case 0x0D: ora(load<absolute>()); break;
    case 0x11: ora(load<izy>()); break;
    case 0x15: ora(load<zpx>()); break;
    case 0x19: ora(load<aby>()); break;
    case 0x1D: ora(load<abx>()); break;
    case 0x21: and_(load<izx>()); break;
    case 0x25: and_(load<zp>()); break;
    case 0x29: and_(load<imm>()); break;
    case 0x2D: and_(load<absolute>()); break;
    case 0x31: and_(load<izy>()); break;
    case 0x35: and_(load<zpx>()); break;
    case 0x39: and_(load<aby>()); break;
    case 0x3D: and_(load<abx>()); break;
    case 0x41: eor(load<izx>()); break;
    case 0x45: eor(load<zp>()); break;
    case 0x49: eor(load<imm>()); break;
    case 0x4D: eor(load<absolute>()); break;
    case 0x51: eor(load<izy>()); break;
    case 0x55: eor(load<zpx>()); break;
    case 0x59: eor(load<aby>()); break;
    case 0x5D: eor(load<abx>()); break;
    case 0x61: adc(load<izx>()); break;
    case 0x65: adc(load<zp>()); break;
    case 0x69: adc(load<imm>()); break;
    case 0x6D: adc(load<absolute>()); break;
    case 0x71: adc(load<izy>()); break;
    case 0x75: adc(load<zpx>()); break;
    case 0x79: adc(load<aby>()); break;
    case 0x7D: adc(load<abx>()); break;
    case 0xE1: sbc(load<izx>()); break;
    case 0xE5: sbc(load<zp>()); break;
    case 0xE9: sbc(load<imm>()); break;
    case 0xED: sbc(load<absolute>()); break;
    case 0xF1: sbc(load<izy>()); break;
    case 0xF5: sbc(load<zpx>()); break;
    case 0xF9: sbc(load<aby>()); break;
    case 0xFD: sbc(load<abx>()); break;
    case 0xC1: cmp(load<izx>()); break;
    case 0xC5: cmp(load<zp>()); break;
    case 0xC9: cmp(load<imm>()); break;
    case 0xCD: cmp(load<absolute>()); break;
    case 0xD1: cmp(load<izy>()); break;
    case 0xD5: cmp(load<zpx>()); break;
    case 0xD9: cmp(load<aby>()); break;
    case 0xDD: cmp(load<abx>()); break;
    case 0xE0: cpx(load<imm>()); break;
    case 0xE4: cpx(load<zp>()); break;
    case 0xEC: cpx(load<absolute>()); break;
    case 0xC0: cpy(load<imm>()); break;
    case 0xC4: cpy(load<zp>()); break;
    case 0xCC: cpy(load<absolute>()); break;
    case 0x24: bit(load<zp>()); break;
    case 0x2C: bit(load<absolute>()); break;

    // Shifts, increments and decrements.
    case 0x06: modify<zp, alu_asl>(); break;
    case 0x0A: modify_register<alu_asl>(regs.a); break;
    case 0x0E: modify<absolute, alu_asl>(); break;
    case 0x16: modify<zpx, alu_asl>(); break;
    case 0x1E: modify<abx, alu_asl>(); break;
    case 0x26: modify<zp, alu_rol>(); break;
    case 0x2A: modify_register<alu_rol>(regs.a); break;
    case 0x2E: modify<absolute, alu_rol>(); break;
    case 0x36: modify<zpx, alu_rol>(); break;
    case 0x3E: modify<abx, alu_rol>(); break;
    case 0x46: modify<zp, alu_lsr>(); break;
    case 0x4A: modify_register<alu_lsr>(regs.a); break;
    case 0x4E: modify<absolute, alu_lsr>(); break;
    case 0x56: modify<zpx, alu_lsr>(); break;
    case 0x5E: modify<abx, alu_lsr>(); break;
    case 0x66: modify<zp, alu_ror>(); break;
    case 0x6A: modify_register<alu_ror>(regs.a); break;
    case 0x6E: modify<absolute, alu_ror>(); break;
    case 0x76: modify<zpx, alu_ror>(); break;
    case 0x7E: modify<abx, alu_ror>(); break;
    case 0xC6: modify<zp, alu_dec>(); break;
    case 0xCE: modify<absolute, alu_dec>(); break;
    case 0xD6: dec_zpx(); break;
    case 0xDE: modify<abx, alu_dec>(); break;
    case 0xE6: modify<zp, alu_inc>(); break;
    case 0xEE: modify<absolute, alu_inc>(); break;
    case 0xF6: modify<zpx, alu_inc>(); break;
    case 0xFE: modify<abx, alu_inc>(); break;
    case 0xCA: modify_register<alu_dec>(regs.x); break;
    case 0x88: modify_register<alu_dec>(regs.y); break;
    case 0xE8: modify_register<alu_inc>(regs.x); break;
    case 0xC8: modify_register<alu_inc>(regs.y); break;

    // Flags.
    case 0x18: change_flag(flag_carry, false); break;
    case 0x38: change_flag(flag_carry, true); break;
    case 0x58: change_interrupt_flag(false); break;
    case 0x78: change_interrupt_flag(true); break;
    case 0xB8: clv(); break;
    case 0xD8: change_flag(flag_decimal, false); break;
    case 0xF8: change_flag(flag_decimal, true); break;

    // Branches and jumps.
    case 0x10: branch(!regs.negative()); break;
    case 0x30: branch(regs.negative()); break;
    case 0x50: branch(!test_overflow()); break;
    case 0x70: branch(test_overflow()); break;
    case 0x90: branch(!regs.flag(flag_carry)); break;
    case 0xB0: branch(regs.flag(flag_carry)); break;
    case 0xD0: branch(!regs.zero()); break;
    case 0xF0: branch(regs.zero()); break;
    case 0x4C: jmp(); break;
    case 0x6C: jmp_indirect(); break;
    case 0x20: jsr(); break;
    case 0x60: rts(); break;
    case 0x40: rti(); break;
    case 0x00: brk(); break;

    // Undocumented: SLO, RLA, SRE, RRA, DCP and ISB, each a modification and an operation on A.
    case 0x03: ora(modify<izx, alu_asl>()); break;
    case 0x07: ora(modify<zp, alu_asl>()); break;
    case 0x0F: ora(modify<absolute, alu_asl>()); break;
    case 0x13: ora(modify<izy, alu_asl>()); break;
    case 0x17: ora(modify<zpx, alu_asl>()); break;
    case 0x1B: ora(modify<aby, alu_asl>()); break;
    case 0x1F: ora(modify<abx, alu_asl>()); break;
    case 0x23: and_(modify<izx, alu_rol>()); break;
    case 0x27: and_(modify<zp, alu_rol>()); break;
    case 0x2F: and_(modify<absolute, alu_rol>()); break;
    case 0x33: and_(modify<izy, alu_rol>()); break;
    case 0x37: and_(modify<zpx, alu_rol>()); break;
    case 0x3B: and_(modify<aby, alu_rol>()); break;
    case 0x3F: and_(modify<abx, alu_rol>()); break;
    case 0x43: eor(modify<izx, alu_lsr>()); break;
    case 0x47: eor(modify<zp, alu_lsr>()); break;
    case 0x4F: eor(modify<absolute, alu_lsr>()); break;
    case 0x53: eor(modify<izy, alu_lsr>()); break;
    case 0x57: eor(modify<zpx, alu_lsr>()); break;
    case 0x5B: eor(modify<aby, alu_lsr>()); break;
    case 0x5F: eor(modify<abx, alu_lsr>()); break;
    case 0x63: adc(modify<izx, alu_ror>()); break;
    case 0x67: adc(modify<zp, alu_ror>()); break;
    case 0x6F: adc(modify<absolute, alu_ror>()); break;
    case 0x73: adc(modify<izy, alu_ror>()); break;
    case 0x77: adc(modify<zpx, alu_ror>()); break;
    case 0x7B: adc(modify<aby, alu_ror>()); break;
    case 0x7F: adc(modify<abx, alu_ror>()); break;
    case 0xC3: cmp(modify<izx, alu_dec>()); break;
    case 0xC7: cmp(modify<zp, alu_dec>()); break;
    case 0xCF: cmp(modify<absolute, alu_dec>()); break;
    case 0xD3: cmp(modify<izy, alu_dec>()); break;
    case 0xD7: cmp(dec_zpx()); break;
    case 0xDB: cmp(modify<aby, alu_dec>()); break;
    case 0xDF: cmp(modify<abx, alu_dec>()); break;
    case 0xE3: sbc(modify<izx, alu_inc>()); break;
    case 0xE7: sbc(modify<zp, alu_inc>()); break;
    case 0xEF: sbc(modify<absolute, alu_inc>()); break;
    case 0xF3: sbc(modify<izy, alu_inc>()); break;
    case 0xF7: sbc(modify<zpx, alu_inc>()); break;
    case 0xFB: sbc(modify<aby, alu_inc>()); break;
    case 0xFF: sbc(modify<abx, alu_inc>()); break;

    // Undocumented loads and stores: LAX, LAS, SAX, SHA, SHX, SHY and SHS.
    case 0xA3: lax(load<izx>()); break;
    case 0xA7: lax(load<zp>()); break;
    case 0xAF: lax(load<absolute>()); break;
    case 0xB3: lax(load<izy>()); break;
    case 0xB7: lax(load<zpy>()); break;
    case 0xBF: lax(load<aby>()); break;
    case 0xBB: las(load<aby>()); break;
    case 0x83: store<izx>(regs.a & regs.x); break;
    case 0x87: store<zp>(regs.a & regs.x); break;
    case 0x8F: store<absolute>(regs.a & regs.x); break;
    case 0x97: sax_zpy(); break;
    case 0x93: store_and_high<izy>(regs.a & regs.x); break;
    case 0x9F: store_and_high<aby>(regs.a & regs.x); break;
    case 0x9E: store_and_high<aby>(regs.x); break;
    case 0x9C: store_and_high<abx>(regs.y); break;
    case 0x9B: store_and_high<aby>(regs.sp = regs.a & regs.x); break;

    // Undocumented operations on an immediate.
    case 0x0B:
    case 0x2B: anc(load<imm>()); break;
    case 0x4B: asr(load<imm>()); break;
    case 0x6B: arr(load<imm>()); break;
    case 0x8B: ane(load<imm>()); break;
    case 0xAB: lxa(load<imm>()); break;
    case 0xCB: sbx(load<imm>()); break;
    case 0xEB: sbc(load<imm>()); break;

    // No operation, but for the reads of the addressing mode.
    case 0xEA:
    case 0x1A:
    case 0x3A:
    case 0x5A:
    case 0x7A:
    case 0xDA:
    case 0xFA: implied(); break;
    case 0x04:
    case 0x44:
    case 0x64: load<zp>(); break;
    case 0x0C: load<absolute>(); break;
    case 0x14:
    case 0x34:
    case 0x54:
    case 0x74:
    case 0xD4:
    case 0xF4: load<zpx>(); break;
    case 0x1C:
    case 0x3C:
    case 0x5C:
    case 0x7C:
    case 0xDC:
    case 0xFC: load<abx>(); break;
    case 0x80:
    case 0x82:
    case 0x89:
    case 0xC2:
    case 0xE2: load<imm>(); break;

    // The opcodes that never fetch another.
    case 0x02:
    case 0x12:
    case 0x22:
    case 0x32:
    case 0x42:
    case 0x52:
    case 0x62:
    case 0x72:
    case 0x92:
    case 0xB2:
    case 0xD2:
    case 0xF2: jam(); break;
    }
}
