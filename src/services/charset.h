// PETSCII and ASCII. Typed lower-case letters are the C64's ordinary, unshifted letters; typed
// capitals are its shifted ones.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class charset_conversion_t {
    to_petscii,
    to_ascii,                 ///< Control codes become '.'.
    to_ascii_control_letters, ///< Control codes become letters.
};

char charset_petscii_to_ascii(uint8_t c, bool control_as_letters = false);
uint8_t charset_ascii_to_petscii(char c);
std::string charset_convert_string(std::string_view text, charset_conversion_t conversion);

/// A printable token for a control code: "(clr)", or "($8f)" if it has no name or `by_name` is off.
std::string charset_ctrl_code_name(bool by_name, uint8_t code);

/// The keys that type a graphic character, such as "(SHIFT-*)" or "(CBM-K)".
std::optional<std::string> charset_graphic_code_name(uint8_t code);

std::string charset_slashes_to_underscores(std::string text);
