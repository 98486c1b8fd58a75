/*
 * Keeps the default radix and uses it to choose the base of digits that carry no sign of their
 * own.
 */
#include "monitor/radix.h"

#include "monitor/output.h"

namespace {

mon_radix_t default_radix = MON_RADIX_HEXADECIMAL;

bool has_only(std::string_view digits, std::string_view allowed) {
    return digits.find_first_not_of(allowed) == std::string_view::npos;
}

} // namespace

mon_radix_t mon_radix() {
    return default_radix;
}

void mon_set_radix(mon_radix_t radix) {
    default_radix = radix;
}

void mon_show_radix() {
    constexpr const char* names[] = {"Hexadecimal", "Decimal", "Octal", "Binary"};
    mon_print("Default radix is %s\n", names[default_radix]);
}

// Digits that do not suit the default radix get another base: with octal, `19` is decimal; with
// binary, `101` has base 2, but `12` and `011` have base 8.
int mon_base_by_radix(std::string_view digits) {
    if (default_radix == MON_RADIX_HEXADECIMAL)
        return 16;
    if (default_radix == MON_RADIX_DECIMAL || !has_only(digits, "01234567"))
        return 10;
    const bool looks_binary = digits.starts_with('1') && has_only(digits, "01");
    return default_radix == MON_RADIX_BINARY && looks_binary ? 2 : 8;
}

// 300 prints as `+300`, `$012c`, `0454` and `0001 00101100`. Octal widens only from 512, the first
// value with four digits.
void mon_show_number(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    mon_print("+%d\n", value);
    mon_print("$%0*x\n", value < 0x100 ? 2 : 4, bits);
    mon_print("0%0*o\n", value < 01000 ? 3 : 6, bits);
    if (value >= 0x100)
        mon_print("%s ", mon_bits(bits >> 8, value < 0x1000 ? 4 : 8).c_str());
    mon_print("%s\n", mon_bits(bits, 8).c_str());
}
