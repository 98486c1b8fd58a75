// The arithmetic of the NMOS 6502: what its instructions compute, apart from where the operands
// come from and how long that takes.

#pragma once

#include "core/cpu_regs.h"
#include "services/bytes.h"

#include <cstdint>

/// An operation that turns one byte into another and sets the flags from it.
using alu_op_t = uint8_t (*)(cpu_regs_t& regs, uint8_t value);

constexpr uint8_t alu_asl(cpu_regs_t& regs, uint8_t value) {
    regs.set_flag(flag_carry, value & 0x80);
    return regs.set_nz(u8(value << 1));
}

constexpr uint8_t alu_lsr(cpu_regs_t& regs, uint8_t value) {
    regs.set_flag(flag_carry, value & 0x01);
    return regs.set_nz(value >> 1);
}

constexpr uint8_t alu_rol(cpu_regs_t& regs, uint8_t value) {
    const int carry = regs.p & flag_carry;
    regs.set_flag(flag_carry, value & 0x80);
    return regs.set_nz(u8(value << 1 | carry));
}

constexpr uint8_t alu_ror(cpu_regs_t& regs, uint8_t value) {
    const int carry = regs.p & flag_carry;
    regs.set_flag(flag_carry, value & 0x01);
    return regs.set_nz(u8(value >> 1 | carry << 7));
}

constexpr uint8_t alu_inc(cpu_regs_t& regs, uint8_t value) {
    return regs.set_nz(u8(value + 1));
}

constexpr uint8_t alu_dec(cpu_regs_t& regs, uint8_t value) {
    return regs.set_nz(u8(value - 1));
}

/// Subtracts without borrow, sets C, N and Z, and returns the difference.
constexpr uint8_t alu_compare(cpu_regs_t& regs, uint8_t left, uint8_t right) {
    regs.set_flag(flag_carry, left >= right);
    return regs.set_nz(u8(left - right));
}

constexpr void alu_bit(cpu_regs_t& regs, uint8_t value) {
    regs.n = value;
    regs.z = regs.a & value;
    regs.set_flag(flag_overflow, value & 0x40);
}

/// Sets V when two addends of the same sign gave a sum of the other.
constexpr void alu_set_overflow(cpu_regs_t& regs, int left, int right, int sum) {
    regs.set_flag(flag_overflow, (left ^ sum) & (right ^ sum) & 0x80);
}

/// In decimal mode Z still follows the binary sum, and N and V are taken between the corrections
/// of the low and the high digit.
constexpr void alu_adc(cpu_regs_t& regs, uint8_t value) {
    const int carry = regs.p & flag_carry;
    int sum = regs.a + value + carry;
    regs.z = u8(sum);

    const bool decimal = regs.flag(flag_decimal);
    if (decimal) [[unlikely]] {
        int low = (regs.a & 0x0F) + (value & 0x0F) + carry;
        if (low > 9)
            low = 0x10 | ((low + 6) & 0x0F);
        sum = (regs.a & 0xF0) + (value & 0xF0) + low;
    }
    regs.n = u8(sum);
    alu_set_overflow(regs, regs.a, value, sum);

    if (decimal && sum >= 0xA0) [[unlikely]]
        sum += 0x60;
    regs.set_flag(flag_carry, sum > 0xFF);
    regs.a = u8(sum);
}

/// In decimal mode only A is corrected; all flags follow the binary difference.
constexpr void alu_sbc(cpu_regs_t& regs, uint8_t value) {
    const int borrow = ~regs.p & flag_carry;
    int difference = regs.a - value - borrow;
    regs.set_nz(u8(difference));
    regs.set_flag(flag_carry, difference >= 0);
    alu_set_overflow(regs, regs.a, ~value, difference);

    if (regs.flag(flag_decimal)) [[unlikely]] {
        int low = (regs.a & 0x0F) - (value & 0x0F) - borrow;
        if (low < 0)
            low = ((low - 6) & 0x0F) - 0x10;
        difference = (regs.a & 0xF0) - (value & 0xF0) + low;
        if (difference < 0)
            difference -= 0x60;
    }
    regs.a = u8(difference);
}

/// ARR is an AND and a rotation to the right that passes through the adder, which supplies C and V
/// and, in decimal mode, corrects the digits.
constexpr void alu_arr(cpu_regs_t& regs, uint8_t value) {
    const uint8_t masked = regs.a & value;
    int result = alu_ror(regs, masked);
    regs.set_flag(flag_overflow, (result ^ masked) & 0x40);

    bool carry = result & 0x40;
    if (regs.flag(flag_decimal)) {
        if ((masked & 0x0F) + (masked & 0x01) > 5)
            result = (result & 0xF0) | ((result + 6) & 0x0F);
        carry = (masked & 0xF0) + (masked & 0x10) > 0x50;
        if (carry)
            result += 0x60;
    }
    regs.set_flag(flag_carry, carry);
    regs.a = u8(result);
}
