// The operations of the NMOS 6502, documented or not, on the operands that their addressing
// modes reach. Users of the processor include core/cpu6502.h.

#pragma once

#include "core/cpu6502_addressing.h"

#include <cstdint>

constexpr uint16_t nmi_vector = 0xFFFA;
constexpr uint16_t reset_vector = 0xFFFC;
constexpr uint16_t irq_vector = 0xFFFE;

/// BRK and the entry to an interrupt take this long.
constexpr clk_t interrupt_cycles = 7;

/// Pushes the PC and the status and jumps through a vector, as BRK, IRQ and NMI all do.
template <cpu6502_bus Bus>
void cpu6502_enter_handler(Bus bus, uint16_t vector, bool by_brk) {
    cpu_regs_t& regs = bus.regs();
    regs.set_flag(flag_break, by_brk);
    for (const uint8_t value : {hi(regs.pc), lo(regs.pc), regs.status()})
        bus.stack_page()[regs.sp--] = value;
    regs.set_flag(flag_interrupt, true);
    regs.pc = bus.read_vector(vector);
}

/// One instruction: its operation, on the operand that its addressing mode reaches.
template <cpu6502_bus Bus>
class cpu6502_instruction_t : cpu6502_addressing_t<Bus> {
    using addressing_t = cpu6502_addressing_t<Bus>;

public:
    using addressing_t::addressing_t;

    /// Carries out the opcode's operation in its addressing mode, as the opcode map gives them.
    template <uint8_t opcode>
    void execute();

private:
    using addressing_t::bus, addressing_t::regs, addressing_t::clk, addressing_t::pc,
        addressing_t::operand, addressing_t::zpx, addressing_t::zpy;
    using addressing_t::sax_zpy, addressing_t::dec_zpx;
    using addressing_t::set_pc, addressing_t::call_out, addressing_t::target_at,
        addressing_t::read_after, addressing_t::implied;

    // ---- Operations on an operand ----

    /// The bits of A that ANE and LXA see as set, whatever A holds.
    static constexpr uint8_t stuck_bits = 0xEE;

    void lda(uint8_t value) { regs.a = regs.set_nz(value); }
    void ldx(uint8_t value) { regs.x = regs.set_nz(value); }
    void ldy(uint8_t value) { regs.y = regs.set_nz(value); }
    void lax(uint8_t value) { regs.a = regs.x = regs.set_nz(value); }
    void las(uint8_t value) { lax(regs.sp &= value); }
    void lxa(uint8_t value) { lax((regs.a | stuck_bits) & value); }
    void ane(uint8_t value) { lda((regs.a | stuck_bits) & regs.x & value); }
    void ora(uint8_t value) { lda(regs.a | value); }
    void and_(uint8_t value) { lda(regs.a & value); }
    void eor(uint8_t value) { lda(regs.a ^ value); }
    void asr(uint8_t value) { regs.a = alu_lsr(regs, regs.a & value); }
    void cmp(uint8_t value) { alu_compare(regs, regs.a, value); }
    void cpx(uint8_t value) { alu_compare(regs, regs.x, value); }
    void cpy(uint8_t value) { alu_compare(regs, regs.y, value); }
    void sbx(uint8_t value) { regs.x = alu_compare(regs, regs.a & regs.x, value); }

    void anc(uint8_t value) {
        and_(value);
        regs.set_flag(flag_carry, regs.negative());
    }

    // ---- The overflow flag, which a drive also sets from outside ----

    /// A branch decides in its second cycle, as it reads its offset; PHP writes P to the stack in
    /// its third.
    static constexpr clk_t branch_decision_cycle = 1;
    static constexpr clk_t php_push_cycle = 2;

    /// The processor finishes an instruction while it fetches the next opcode: in that cycle, where
    /// the clock stands at the end of the instruction, CLV, the adder of ADC, SBC and ARR, or the
    /// data bus of BIT changes V, and a clear V erases every byte that has been signalled so far.
    void overflow_computed() {
        if (!regs.flag(flag_overflow))
            call_out([this] { bus.overflow_cleared(); });
    }

    /// Returns V as the SO pin has left it, `cycle` cycles into the instruction.
    bool test_overflow(clk_t cycle = branch_decision_cycle) {
        clk += cycle;
        call_out([this] { bus.before_overflow_test(); });
        clk -= cycle;
        return regs.flag(flag_overflow);
    }

    void adc(uint8_t value) {
        alu_adc(regs, value);
        overflow_computed();
    }

    void sbc(uint8_t value) {
        alu_sbc(regs, value);
        overflow_computed();
    }

    void arr(uint8_t value) {
        alu_arr(regs, value);
        overflow_computed();
    }

    void bit(uint8_t value) {
        alu_bit(regs, value);
        overflow_computed();
    }

    void clv() {
        change_flag(flag_overflow, false);
        overflow_computed();
    }

    // ---- Registers and flags ----

    void transfer(uint8_t& to, uint8_t from) {
        implied();
        to = regs.set_nz(from);
    }

    void txs() {
        implied();
        regs.sp = regs.x;
    }

    template <alu_op_t operation>
    void modify_register(uint8_t& value) {
        implied();
        value = operation(regs, value);
    }

    void change_flag(uint8_t mask, bool on) {
        implied();
        regs.set_flag(mask, on);
    }

    /// CLI, SEI and PLP change I in their last cycle, after the IRQ line has been sampled.
    void note_late_interrupt_flag(bool on) {
        if (on != regs.flag(flag_interrupt))
            bus.last_opcode_info() |= on ? OPINFO_DISABLES_IRQ : OPINFO_ENABLES_IRQ;
    }

    /// An IRQ that the I flag held back may be due once the flag is clear, and a trap or the JAM
    /// dialog may change the flags and the requests.
    void look_at_requests() {
        if (bus.int_status().global_pending_int != IK_NONE)
            alarm_context_request(bus.alarms());
    }

    void change_interrupt_flag(bool on) {
        note_late_interrupt_flag(on);
        change_flag(flag_interrupt, on);
        look_at_requests();
    }

    // ---- The stack ----

    static constexpr clk_t push_cycles = 3;
    static constexpr clk_t pull_cycles = 4;

    void push(uint8_t value) { bus.stack_page()[regs.sp--] = value; }
    uint8_t pull() { return bus.stack_page()[++regs.sp]; }

    uint16_t pull_address() {
        const uint8_t low = pull();
        return word(low, pull());
    }

    void pha() {
        implied(push_cycles);
        push(regs.a);
    }

    void pla() {
        implied(pull_cycles);
        lda(pull());
    }

    void php() {
        test_overflow(php_push_cycle);
        implied(push_cycles);
        push(regs.status() | flag_break);
    }

    void plp() {
        implied(pull_cycles);
        const uint8_t status = pull();
        note_late_interrupt_flag(status & flag_interrupt);
        regs.set_status(status);
        look_at_requests();
    }

    // ---- Branches and jumps ----

    void branch(bool taken) {
        set_pc(pc + timing_relative.length);
        clk += timing_relative.load;
        if (!taken)
            return;
        const uint16_t target = u16(pc + static_cast<int8_t>(operand));
        if (hi(target) == hi(pc)) [[likely]] {
            // The interrupt lines are not sampled in this cycle.
            clk += 1;
            bus.last_opcode_info() |= OPINFO_DELAYS_INTERRUPT;
        } else {
            clk += 2;
        }
        set_pc(target);
    }

    void jump(uint16_t target, clk_t cycles) {
        set_pc(target);
        clk += cycles;
    }

    static constexpr clk_t jmp_cycles = 3;
    /// JSR, RTS and RTI.
    static constexpr clk_t call_cycles = 6;

    void jmp() { jump(operand, jmp_cycles); }

    /// The pointer's increment does not carry into its high byte.
    void jmp_indirect() {
        const uint8_t low = read_after(timing_abs_indirect.read, operand);
        jump(word(low, read_after(0, target_at(operand, 1).uncorrected)),
             timing_abs_indirect.load - timing_abs_indirect.read);
    }

    void jsr() {
        const uint16_t last_byte = u16(pc + 2);
        push(hi(last_byte));
        push(lo(last_byte));
        jump(operand, call_cycles);
    }

    void rts() { jump(u16(pull_address() + 1), call_cycles); }

    void rti() {
        regs.set_status(pull());
        jump(pull_address(), call_cycles);
        look_at_requests();
    }

    void brk() {
        clk += interrupt_cycles;
        call_out([this] {
            if (!bus.serve_trap()) {
                regs.pc += 2;
                cpu6502_enter_handler(bus, irq_vector, true);
            }
        });
        look_at_requests();
    }

    void jam() {
        call_out([this] { bus.jam(); });
        look_at_requests();
    }

    // ---- The operations by name ----

    /// An operation on a value that has been read, or on none for NOP and NOOP.
    template <cpu6502_op_t op>
    void operate(uint8_t value) {
        using enum cpu6502_op_t;
        switch (op) {
        case LDA: lda(value); break;
        case LDX: ldx(value); break;
        case LDY: ldy(value); break;
        case LAX: lax(value); break;
        case LAS: las(value); break;
        case LXA: lxa(value); break;
        case ANE: ane(value); break;
        case ORA: ora(value); break;
        case AND: and_(value); break;
        case EOR: eor(value); break;
        case ADC: adc(value); break;
        case SBC:
        case USBC: sbc(value); break;
        case CMP: cmp(value); break;
        case CPX: cpx(value); break;
        case CPY: cpy(value); break;
        case SBX: sbx(value); break;
        case BIT: bit(value); break;
        case ANC: anc(value); break;
        case ASR: asr(value); break;
        case ARR: arr(value); break;
        default: break;
        }
    }

    template <cpu6502_op_t op, addr_mode_t mode>
    void store_operation() {
        using enum cpu6502_op_t;
        if constexpr (op == STA)
            this->template store<mode>(regs.a);
        else if constexpr (op == STX)
            this->template store<mode>(regs.x);
        else if constexpr (op == STY)
            this->template store<mode>(regs.y);
        else if constexpr (op == SAX && mode == zpy)
            sax_zpy();
        else if constexpr (op == SAX)
            this->template store<mode>(regs.a & regs.x);
        else if constexpr (op == SHA)
            this->template store_and_high<mode>(regs.a & regs.x);
        else if constexpr (op == SHX)
            this->template store_and_high<mode>(regs.x);
        else if constexpr (op == SHY)
            this->template store_and_high<mode>(regs.y);
        else
            this->template store_and_high<mode>(regs.sp = regs.a & regs.x);
    }

    template <cpu6502_op_t op>
    bool branch_taken() {
        using enum cpu6502_op_t;
        switch (op) {
        case BPL: return !regs.negative();
        case BMI: return regs.negative();
        case BVC: return !test_overflow();
        case BVS: return test_overflow();
        case BCC: return !regs.flag(flag_carry);
        case BCS: return regs.flag(flag_carry);
        case BNE: return !regs.zero();
        default: return regs.zero();
        }
    }

    template <cpu6502_op_t op>
    void implied_operation() {
        using enum cpu6502_op_t;
        switch (op) {
        case TAX: transfer(regs.x, regs.a); break;
        case TAY: transfer(regs.y, regs.a); break;
        case TXA: transfer(regs.a, regs.x); break;
        case TYA: transfer(regs.a, regs.y); break;
        case TSX: transfer(regs.x, regs.sp); break;
        case TXS: txs(); break;
        case PHA: pha(); break;
        case PLA: pla(); break;
        case PHP: php(); break;
        case PLP: plp(); break;
        case INX: modify_register<alu_inc>(regs.x); break;
        case INY: modify_register<alu_inc>(regs.y); break;
        case DEX: modify_register<alu_dec>(regs.x); break;
        case DEY: modify_register<alu_dec>(regs.y); break;
        case CLC: change_flag(flag_carry, false); break;
        case SEC: change_flag(flag_carry, true); break;
        case CLD: change_flag(flag_decimal, false); break;
        case SED: change_flag(flag_decimal, true); break;
        case CLI: change_interrupt_flag(false); break;
        case SEI: change_interrupt_flag(true); break;
        case CLV: clv(); break;
        case RTS: rts(); break;
        case RTI: rti(); break;
        case BRK: brk(); break;
        default: implied(); break;
        }
    }
};
