// The instructions of the NMOS 6502, documented or not: their cycles, the clock at each of their
// accesses, and their operations. Users of the processor include core/cpu6502.h.

#pragma once

#include "core/cpu6502_alu.h"
#include "core/cpu6502_bus.h"
#include "core/cpu6502_map.h"
#include "services/bytes.h"

#include <cstdint>
#include <type_traits>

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

/// One instruction, from the moment at which its three bytes have been fetched.
template <cpu6502_bus Bus>
class cpu6502_instruction_t {
public:
    cpu6502_instruction_t(Bus on_bus, uint16_t& pc_copy, clk_t& clk_copy, uint16_t next_two_bytes)
        : bus(on_bus), regs(on_bus.regs()), clk(clk_copy), pc(pc_copy), operand(next_two_bytes) {}

    /// Carries out the opcode's operation in its addressing mode, as the opcode map gives them.
    template <uint8_t opcode>
    void execute();

private:
    Bus bus;
    cpu_regs_t& regs;
    /// The loop's copy of the clock, which it keeps in a register: handed over to `bus.clk()` round
    /// every call out, and read back after it, since a chip may have moved it.
    clk_t& clk;
    /// The loop's copy of `regs.pc`, handed over and read back as the clock is.
    uint16_t& pc;
    uint16_t operand;

    void set_pc(int address) { pc = u16(address); }

    /// Calls out of the processor, to what may read or change its clock and its PC.
    template <typename Call>
    auto call_out(Call call) {
        bus.clk() = clk;
        regs.pc = pc;
        if constexpr (std::is_void_v<std::invoke_result_t<Call>>) {
            call();
            resume();
        } else {
            const auto result = call();
            resume();
            return result;
        }
    }

    void resume() {
        clk = bus.clk();
        pc = regs.pc;
    }

    // ---- Addressing modes ----

    static constexpr addr_mode_t imm = ADDR_MODE_IMMEDIATE;
    static constexpr addr_mode_t zp = ADDR_MODE_ZERO_PAGE;
    static constexpr addr_mode_t zpx = ADDR_MODE_ZERO_PAGE_X;
    static constexpr addr_mode_t zpy = ADDR_MODE_ZERO_PAGE_Y;
    static constexpr addr_mode_t absolute = ADDR_MODE_ABSOLUTE;
    static constexpr addr_mode_t abx = ADDR_MODE_ABSOLUTE_X;
    static constexpr addr_mode_t aby = ADDR_MODE_ABSOLUTE_Y;
    static constexpr addr_mode_t izx = ADDR_MODE_INDIRECT_X;
    static constexpr addr_mode_t izy = ADDR_MODE_INDIRECT_Y;

    static constexpr bool in_zero_page(addr_mode_t mode) {
        return mode == zp || mode == zpx || mode == zpy;
    }

    /// In these modes the index is added to a whole address, and the carry costs a cycle.
    static constexpr bool indexed(addr_mode_t mode) {
        return mode == abx || mode == aby || mode == izy;
    }

    struct target_t {
        uint16_t address;
        /// What is on the bus before the carry of the index has reached the high byte.
        uint16_t uncorrected;
    };

    static target_t target_at(uint16_t base, uint8_t index = 0) {
        const uint16_t address = u16(base + index);
        return {address, word(lo(address), hi(base))};
    }

    uint16_t pointer_at(uint8_t offset) {
        return word(bus.zero_page()[offset], bus.zero_page()[u8(offset + 1)]);
    }

    /// Steps over the instruction and works out where its operand is.
    template <addr_mode_t mode>
    target_t decode() {
        set_pc(pc + cpu6502_timing(mode).length);
        switch (mode) {
        case zpx: return target_at(u8(operand + regs.x));
        case zpy: return target_at(u8(operand + regs.y));
        case absolute: return target_at(operand);
        case abx: return target_at(operand, regs.x);
        case aby: return target_at(operand, regs.y);
        case izx: return target_at(pointer_at(u8(operand + regs.x)));
        case izy: return target_at(pointer_at(lo(operand)), regs.y);
        default: return target_at(lo(operand));
        }
    }

    uint8_t read_after(clk_t cycles, uint16_t address) {
        clk += cycles;
        if (const uint8_t* byte = bus.plain_read(address)) [[likely]]
            return *byte;
        return call_out([this, address] { return bus.read(address); });
    }

    void store_after(clk_t cycles, uint16_t address, uint8_t value) {
        clk += cycles;
        if (uint8_t* byte = bus.plain_store(address)) [[likely]]
            *byte = value;
        else
            call_out([this, address, value] { bus.store(address, value); });
    }

    template <addr_mode_t mode>
    uint8_t load() {
        constexpr cpu6502_mode_timing_t timing = cpu6502_timing(mode);
        const target_t target = decode<mode>();
        if constexpr (mode == imm) {
            clk += timing.load;
            return lo(operand);
        } else if constexpr (in_zero_page(mode)) {
            clk += timing.load;
            return bus.zero_page()[target.address];
        } else {
            uint8_t value = read_after(timing.read, target.uncorrected);
            if (indexed(mode) && target.address != target.uncorrected)
                value = read_after(1, target.address);
            clk += timing.load - timing.read;
            return value;
        }
    }

    template <addr_mode_t mode>
    void store_at(target_t target, uint8_t value) {
        constexpr cpu6502_mode_timing_t timing = cpu6502_timing(mode);
        if constexpr (in_zero_page(mode)) {
            clk += timing.store;
            const uint8_t offset = lo(target.address);
            if (uint8_t* byte = bus.plain_zero_page_store(offset)) [[likely]]
                *byte = value;
            else
                call_out([this, offset, value] { bus.store_zero_page(offset, value); });
        } else if constexpr (indexed(mode)) {
            read_after(timing.dummy_read, target.uncorrected);
            store_after(timing.store - timing.dummy_read, target.address, value);
        } else {
            store_after(timing.store, target.address, value);
        }
    }

    template <addr_mode_t mode>
    void store(uint8_t value) {
        store_at<mode>(decode<mode>(), value);
    }

    /// SHA, SHX, SHY and SHS drive the bus together with the address adder's high byte.
    template <addr_mode_t mode>
    void store_and_high(uint8_t value) {
        const target_t target = decode<mode>();
        store_at<mode>(target, u8(value & (hi(target.address) + 1)));
    }

    /// Unlike the other zero-page stores, this one takes the way through the page tables.
    void sax_zpy() {
        store_after(timing_zero_page_y.store, decode<zpy>().address, regs.a & regs.x);
    }

    uint8_t write_back(uint16_t address, uint8_t value) {
        bus.rmw_flag() = 1;
        store_after(0, address, value);
        bus.rmw_flag() = 0;
        return value;
    }

    /// Reads, modifies and writes the operand, and returns its new value.
    template <addr_mode_t mode, alu_op_t operation>
    uint8_t modify() {
        constexpr cpu6502_mode_timing_t timing = cpu6502_timing(mode);
        const target_t target = decode<mode>();
        uint8_t value = 0;
        if constexpr (in_zero_page(mode)) {
            value = bus.zero_page()[target.address];
            clk += timing.modify;
        } else if constexpr (indexed(mode)) {
            read_after(timing.dummy_read, target.uncorrected);
            value = read_after(1, target.address);
            clk += timing.modify - timing.dummy_read - 1;
        } else {
            value = read_after(timing.read, target.address);
            clk += timing.modify - timing.read;
        }
        return write_back(target.address, operation(regs, value));
    }

    /// Unlike the other zero-page reads, this one takes the way through the page tables.
    uint8_t dec_zpx() {
        const uint16_t address = decode<zpx>().address;
        const uint8_t value = read_after(timing_zero_page_x.read, address);
        clk += timing_zero_page_x.modify - timing_zero_page_x.read;
        return write_back(address, alu_dec(regs, value));
    }

    void implied(clk_t cycles = timing_implied.load) {
        set_pc(pc + 1);
        clk += cycles;
    }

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
            store<mode>(regs.a);
        else if constexpr (op == STX)
            store<mode>(regs.x);
        else if constexpr (op == STY)
            store<mode>(regs.y);
        else if constexpr (op == SAX && mode == zpy)
            sax_zpy();
        else if constexpr (op == SAX)
            store<mode>(regs.a & regs.x);
        else if constexpr (op == SHA)
            store_and_high<mode>(regs.a & regs.x);
        else if constexpr (op == SHX)
            store_and_high<mode>(regs.x);
        else if constexpr (op == SHY)
            store_and_high<mode>(regs.y);
        else
            store_and_high<mode>(regs.sp = regs.a & regs.x);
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
