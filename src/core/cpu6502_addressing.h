// The addressing modes of the NMOS 6502: where each finds the operand of an instruction, and the
// clock at each of its accesses. Users of the processor include core/cpu6502.h.

#pragma once

#include "core/cpu6502_alu.h"
#include "core/cpu6502_bus.h"
#include "core/cpu6502_map.h"
#include "services/bytes.h"

#include <cstdint>
#include <type_traits>

/// An instruction from the moment at which its three bytes have been fetched: its way to its
/// operand, with the cycles of its addressing mode.
template <cpu6502_bus Bus>
class cpu6502_addressing_t : protected cpu6502_modes_t {
public:
    cpu6502_addressing_t(Bus on_bus, uint16_t& pc_copy, clk_t& clk_copy, uint16_t next_two_bytes)
        : bus(on_bus), regs(on_bus.regs()), clk(clk_copy), pc(pc_copy), operand(next_two_bytes) {}

protected:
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
        case abs: return target_at(operand);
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
};
