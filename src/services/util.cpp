#include "services/util.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "services/bytes.h"
#include "services/log.h"
#include "services/run_mode.h"

namespace {

/// The longest text, with its terminating zero, that is formatted only once: the lines of the
/// logs, the monitor and the sound engines' state are shorter.
constexpr size_t short_text_limit = 256;

struct {
    uint32_t random = 0x2545F491;
    bool out_of_memory = false;
} state;

// Decimal digits count in every base, letters only below the base.
std::optional<unsigned> digit_value(char c, int base) {
    if (std::isdigit(u8(c)))
        return c - '0';
    const int value = std::toupper(u8(c)) - 'A' + 10;
    if (std::isalpha(u8(c)) && value < base)
        return value;
    return std::nullopt;
}

} // namespace

void* util_malloc(size_t size) {
    if (void* block = std::malloc(std::max<size_t>(size, 1)))
        return block;
    log_error(LOG_DEFAULT, "Virtual memory exhausted: cannot allocate %lu bytes.", size);
    // The exit handlers may run out of memory in their turn.
    if (std::exchange(state.out_of_memory, true))
        std::_Exit(exit_status_fatal);
    std::exit(exit_status_fatal);
}

std::string util_format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = util_vformat(format, arguments);
    va_end(arguments);
    return text;
}

std::string util_vformat(const char* format, va_list arguments) {
    // Formatted once into a buffer on the stack, which holds nearly every text, and a second time
    // straight into the string only for a longer one, which the first pass has measured. A buffer
    // that the C library allocated would cost a copy; and the address sanitizer, which cannot walk
    // the stack of an allocation made inside the C library, would record a new call stack for
    // nearly every one, and keep them all.
    std::array<char, short_text_limit> buffer;
    va_list first;
    va_copy(first, arguments);
    const int length = std::vsnprintf(buffer.data(), buffer.size(), format, first);
    va_end(first);
    if (length < 0)
        return {};
    const auto size = static_cast<size_t>(length);
    if (size < buffer.size())
        return std::string(buffer.data(), size);
    std::string text(size, '\0');
    std::vsnprintf(text.data(), size + 1, format, arguments);
    return text;
}

std::string util_subst(std::string_view text, std::string_view pattern,
                       std::string_view replacement) {
    std::string result;
    for (size_t at = text.find(pattern); at != std::string_view::npos; at = text.find(pattern)) {
        result.append(text.substr(0, at)).append(replacement);
        text.remove_prefix(at + pattern.size());
    }
    return result.append(text);
}

std::vector<std::string> util_split(std::string_view text, char separator) {
    std::vector<std::string> pieces(1);
    for (const char c : text) {
        if (c == separator)
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    return pieces;
}

std::string_view util_trim_spaces(std::string_view text) {
    while (text.starts_with(' '))
        text.remove_prefix(1);
    while (text.ends_with(' '))
        text.remove_suffix(1);
    return text;
}

std::string_view util_trim_line_end(std::string_view text) {
    while (text.ends_with('\n') || text.ends_with('\r'))
        text.remove_suffix(1);
    return text;
}

bool util_equal_nocase(std::string_view a, std::string_view b) {
    return std::ranges::equal(
        a, b, [](char x, char y) { return std::tolower(u8(x)) == std::tolower(u8(y)); });
}

bool util_ends_with_nocase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           util_equal_nocase(text.substr(text.size() - suffix.size()), suffix);
}

int util_string_to_int(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

std::optional<int> util_string_to_long(std::string_view& text, int base) {
    std::string_view rest = text;
    const bool negative = rest.starts_with('-');
    if (negative || rest.starts_with('+'))
        rest.remove_prefix(1);
    while (!rest.empty() && std::isspace(u8(rest.front())))
        rest.remove_prefix(1);

    std::optional<unsigned> value;
    for (; !rest.empty(); rest.remove_prefix(1)) {
        const std::optional<unsigned> digit = digit_value(rest.front(), base);
        if (!digit)
            break;
        value = value.value_or(0) * base + *digit;
    }
    if (!value)
        return std::nullopt;
    text = rest;
    return static_cast<int>(negative ? -*value : *value);
}

std::span<const uint8_t> util_as_bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string_view util_as_text(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool util_starts_with(std::span<const uint8_t> bytes, std::string_view magic) {
    return util_as_text(bytes).starts_with(magic);
}

uint8_t util_random_byte() {
    state.random ^= state.random << 13;
    state.random ^= state.random >> 17;
    state.random ^= state.random << 5;
    return u8(state.random >> 24);
}
