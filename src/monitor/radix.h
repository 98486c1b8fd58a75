// The number bases of the monitor, and the default one in which bare digits are read and memory is
// shown.

#pragma once

#include <cstdint>
#include <string_view>

enum mon_radix_t {
    MON_RADIX_HEXADECIMAL,
    MON_RADIX_DECIMAL,
    MON_RADIX_OCTAL,
    MON_RADIX_BINARY,
};

mon_radix_t mon_radix();
void mon_set_radix(mon_radix_t radix);
void mon_show_radix();

/// Returns the base of a bare run of decimal digits. That is the default radix, unless the digits
/// do not look like a number in it: under the octal radix, 19 is still nineteen.
int mon_base_by_radix(std::string_view digits);

/// Prints a value in all four bases.
void mon_show_number(int32_t value);
