// Small tools for text that every module shares. Files are in "services/file.h".
#pragma once

#include <cstdarg>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// Allocates, or ends the program with a message. The program's `operator new` is built on it.
void* util_malloc(size_t size);

/// The text that printf would write.
[[gnu::format(printf, 1, 2)]] std::string util_format(const char* format, ...);
[[gnu::format(printf, 1, 0)]] std::string util_vformat(const char* format, va_list arguments);

/// The text with every occurrence of `pattern`, which must not be empty, replaced.
std::string util_subst(std::string_view text, std::string_view pattern,
                       std::string_view replacement);

/// The pieces between the separators, empty ones included.
std::vector<std::string> util_split(std::string_view text, char separator);

/// The text without spaces at either end. Tabs stay.
std::string_view util_trim_spaces(std::string_view text);

/// The text without the carriage returns and line feeds at its end.
std::string_view util_trim_line_end(std::string_view text);

bool util_equal_nocase(std::string_view a, std::string_view b);
bool util_ends_with_nocase(std::string_view text, std::string_view suffix);

/// Reads a decimal number leniently: "12x" is 12, and no digits give 0.
int util_string_to_int(const std::string& text);

/// Takes a signed number in base 2 to 36 from the front of `text`, and leaves the rest there. White
/// space may precede the digits but not the sign. Overflow wraps.
std::optional<int> util_string_to_long(std::string_view& text, int base);

/// The characters of a text as bytes.
std::span<const uint8_t> util_as_bytes(std::string_view text);

/// Bytes as the characters of a text.
std::string_view util_as_text(std::span<const uint8_t> bytes);

/// Whether the bytes begin with the characters of `magic`.
bool util_starts_with(std::span<const uint8_t> bytes, std::string_view magic);

/// The next byte of a fixed pseudo-random sequence, for what floats on an undriven bus.
uint8_t util_random_byte();
