// The 6502's decoder: what each operation of the opcode map does in its addressing mode. Users of
// the processor include core/cpu6502.h.

#pragma once

#include "core/cpu6502_instructions.h"

/// The modification of the shifts, increments and decrements, also where the undocumented
/// instructions combine it with an operation on A.
constexpr alu_op_t cpu6502_modification(cpu6502_op_t op) {
    using enum cpu6502_op_t;
    switch (op) {
    case ASL:
    case SLO: return alu_asl;
    case ROL:
    case RLA: return alu_rol;
    case LSR:
    case SRE: return alu_lsr;
    case ROR:
    case RRA: return alu_ror;
    case INC:
    case INX:
    case INY:
    case ISB: return alu_inc;
    case DEC:
    case DEX:
    case DEY:
    case DCP: return alu_dec;
    default: return nullptr;
    }
}

template <cpu6502_bus Bus>
template <uint8_t opcode>
void cpu6502_instruction_t<Bus>::execute() {
    using enum cpu6502_op_t;
    constexpr cpu6502_op_t op = cpu6502_decode(opcode).op;
    constexpr addr_mode_t mode = cpu6502_decode(opcode).mode;
    constexpr alu_op_t modification = cpu6502_modification(op);

    if constexpr (op == JAM) {
        jam();
    } else if constexpr (mode == ADDR_MODE_RELATIVE) {
        branch(branch_taken<op>());
    } else if constexpr (cpu6502_stores(op)) {
        store_operation<op, mode>();
    } else if constexpr (mode == ADDR_MODE_ACCUMULATOR) {
        modify_register<modification>(regs.a);
    } else if constexpr (mode == ADDR_MODE_IMPLIED) {
        implied_operation<op>();
    } else if constexpr (op == JMP) {
        if constexpr (mode == ADDR_MODE_ABS_INDIRECT)
            jmp_indirect();
        else
            jmp();
    } else if constexpr (op == JSR) {
        jsr();
    } else if constexpr (cpu6502_modifies(op)) {
        // Unlike the other zero-page reads, DEC and DCP in this mode take the page tables.
        if constexpr (mode == zpx && (op == DEC || op == DCP))
            operate<cpu6502_operation_after(op)>(dec_zpx());
        else
            operate<cpu6502_operation_after(op)>(this->template modify<mode, modification>());
    } else {
        operate<op>(this->template load<mode>());
    }
}
