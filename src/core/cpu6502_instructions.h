// The instructions of the NMOS 6502, documented or not: their cycles, the clock at each of their
// accesses, and their operations. Users of the processor include core/cpu6502.h.

#pragma once

#include "core/cpu6502_alu.h"
#include "core/cpu6502_bus.h"
#include "services/bytes.h"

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

/// One instruction, from the moment at which its three bytes have been fetched.
template <cpu6502_bus Bus>
class cpu6502_instruction_t {
public:
    cpu6502_instruction_t(Bus on_bus, uint16_t& pc_copy, uint16_t next_two_bytes)
        : bus(on_bus), regs(on_bus.regs()), clk(on_bus.clk()), pc(pc_copy),
          operand(next_two_bytes) {}

    void execute(uint8_t opcode);

private:
    Bus bus;
    cpu_regs_t& regs;
    clk_t& clk;
    /// A copy of `regs.pc` that the compiler can keep in a register, which takes a trip through
    /// memory out of every fetch. It is written through, and read anew after each call out.
    uint16_t& pc;
    uint16_t operand;

    void set_pc(int address) { regs.pc = pc = u16(address); }

    // ---- Addressing modes ----

    enum addressing_t { imm, zp, zpx, zpy, absolute, abx, aby, izx, izy };

    static constexpr bool in_zero_page(addressing_t mode) {
        return mode == zp || mode == zpx || mode == zpy;
    }

    /// In these modes the index is added to a whole address, and the carry costs a cycle.
    static constexpr bool indexed(addressing_t mode) {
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
    template <addressing_t mode>
    target_t decode() {
        set_pc(pc + (mode == absolute || mode == abx || mode == aby ? 3 : 2));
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
        const uint8_t value = bus.read(address);
        pc = regs.pc;
        return value;
    }

    void store_after(clk_t cycles, uint16_t address, uint8_t value) {
        clk += cycles;
        bus.store(address, value);
        pc = regs.pc;
    }

    /// The indirect modes read as soon as the two bytes of the instruction are in, and count the
    /// cycles of their pointer afterwards.
    static constexpr clk_t cycles_before_read(addressing_t mode) {
        return mode == izx || mode == izy ? 2 : 3;
    }

    /// An indexed write cannot be taken back, so it always waits for the carry, and reads the
    /// uncorrected address meanwhile.
    template <addressing_t mode>
    void read_before_write(target_t target) {
        read_after(mode == izy ? 5 : 3, target.uncorrected);
    }

    template <addressing_t mode>
    uint8_t load() {
        const target_t target = decode<mode>();
        if constexpr (mode == imm) {
            clk += 2;
            return lo(operand);
        } else if constexpr (in_zero_page(mode)) {
            clk += mode == zp ? 3 : 4;
            return bus.zero_page()[target.address];
        } else {
            uint8_t value = read_after(cycles_before_read(mode), target.uncorrected);
            if (indexed(mode) && target.address != target.uncorrected)
                value = read_after(1, target.address);
            clk += mode == izx ? 4 : mode == izy ? 3 : 1;
            return value;
        }
    }

    template <addressing_t mode>
    void store_at(target_t target, uint8_t value) {
        if constexpr (in_zero_page(mode)) {
            clk += mode == zp ? 3 : 4;
            bus.store_zero_page(lo(target.address), value);
        } else if constexpr (indexed(mode)) {
            read_before_write<mode>(target);
            store_after(mode == izy ? 1 : 2, target.address, value);
        } else {
            store_after(mode == izx ? 6 : 4, target.address, value);
        }
    }

    template <addressing_t mode>
    void store(uint8_t value) {
        store_at<mode>(decode<mode>(), value);
    }

    /// SHA, SHX, SHY and SHS drive the bus together with the address adder's high byte.
    template <addressing_t mode>
    void store_and_high(uint8_t value) {
        const target_t target = decode<mode>();
        store_at<mode>(target, u8(value & (hi(target.address) + 1)));
    }

    /// Unlike the other zero-page stores, this one takes the way through the page tables.
    void sax_zpy() { store_after(4, decode<zpy>().address, regs.a & regs.x); }

    uint8_t write_back(uint16_t address, uint8_t value) {
        bus.rmw_flag() = 1;
        store_after(0, address, value);
        bus.rmw_flag() = 0;
        return value;
    }

    /// Reads, modifies and writes the operand, and returns its new value.
    template <addressing_t mode, alu_op_t operation>
    uint8_t modify() {
        const target_t target = decode<mode>();
        uint8_t value = 0;
        if constexpr (in_zero_page(mode)) {
            value = bus.zero_page()[target.address];
            clk += mode == zp ? 5 : 6;
        } else if constexpr (indexed(mode)) {
            read_before_write<mode>(target);
            value = read_after(1, target.address);
            clk += mode == izy ? 2 : 3;
        } else {
            value = read_after(cycles_before_read(mode), target.address);
            clk += mode == izx ? 6 : 3;
        }
        return write_back(target.address, operation(regs, value));
    }

    /// Unlike the other zero-page reads, this one takes the way through the page tables.
    uint8_t dec_zpx() {
        const uint16_t address = decode<zpx>().address;
        const uint8_t value = read_after(2, address);
        clk += 4;
        return write_back(address, alu_dec(regs, value));
    }

    void implied(clk_t cycles = 2) {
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

    void overflow_computed() {
        if (!regs.flag(flag_overflow))
            bus.overflow_cleared();
    }

    bool test_overflow() {
        bus.before_overflow_test();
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
        bus.overflow_cleared();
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

    void change_interrupt_flag(bool on) {
        note_late_interrupt_flag(on);
        change_flag(flag_interrupt, on);
    }

    // ---- The stack ----

    void push(uint8_t value) { bus.stack_page()[regs.sp--] = value; }
    uint8_t pull() { return bus.stack_page()[++regs.sp]; }

    uint16_t pull_address() {
        const uint8_t low = pull();
        return word(low, pull());
    }

    void pha() {
        implied(3);
        push(regs.a);
    }

    void pla() {
        implied(4);
        lda(pull());
    }

    void php() {
        bus.before_overflow_test();
        implied(3);
        push(regs.status() | flag_break);
    }

    void plp() {
        implied(4);
        const uint8_t status = pull();
        note_late_interrupt_flag(status & flag_interrupt);
        regs.set_status(status);
    }

    // ---- Branches and jumps ----

    void branch(bool taken) {
        set_pc(pc + 2);
        clk += 2;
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

    void jmp() { jump(operand, 3); }

    /// The pointer's increment does not carry into its high byte.
    void jmp_indirect() {
        const uint8_t low = read_after(3, operand);
        jump(word(low, bus.read(target_at(operand, 1).uncorrected)), 2);
    }

    void jsr() {
        const uint16_t last_byte = u16(pc + 2);
        push(hi(last_byte));
        push(lo(last_byte));
        jump(operand, 6);
    }

    void rts() { jump(u16(pull_address() + 1), 6); }

    void rti() {
        regs.set_status(pull());
        jump(pull_address(), 6);
    }

    void brk() {
        clk += interrupt_cycles;
        if (!bus.serve_trap()) {
            regs.pc += 2;
            cpu6502_enter_handler(bus, irq_vector, true);
        }
        pc = regs.pc;
    }

    void jam() {
        bus.jam();
        pc = regs.pc;
    }
};
