/*
 * Each call of `scanner_t::next` skips blanks and quotes, lets the rules of the current mode
 * compete for the start of the remaining text, and moves past the winner. A rule that does not fit
 * answers with length 0, and one that takes even a single character beats the fallback, which
 * takes one character as a symbol. Quotes and certain tokens then switch the mode, so a mode set
 * by the caller holds only until one of them comes by. Token texts are views into the line or into
 * the constant tables, not copies.
 */
#include "monitor/language/scanner.h"

#include "monitor/condition.h"
#include "monitor/radix.h"
#include "monitor/space.h"

#include <algorithm>
#include <span>

namespace {

using kind = token_kind_t;

/// A token and the number of characters that it takes from the line.
struct match_t {
    token_t token;
    // Stays 0 when a rule does not fit; the token then has no meaning.
    size_t length = 0;
};

constexpr token_t space_prefixes[] = {
    {kind::space, MEMSPACE_COMPUTER, "C:"},
    {kind::space, MEMSPACE_COMPUTER, "c:"},
    {kind::space, MEMSPACE_DISK8, "8:"},
    {kind::space, MEMSPACE_DISK9, "9:"},
};

// `B` and `D` are hexadecimal digits too. Alone they tie with `number` at one character, and the
// keyword wins as the earlier rule; in `D0` the number takes two characters and wins.
constexpr token_t argument_keywords[] = {
    {kind::separator, 0, ";"},
    {kind::key_if, 0, "if"},
    {kind::key_on, 0, "on"},
    {kind::key_off, 0, "off"},
    {kind::key_toggle, 0, "toggle"},
    {kind::key_load, 0, "load"},
    {kind::key_store, 0, "store"},
    {kind::radix, MON_RADIX_HEXADECIMAL, "H"},
    {kind::radix, MON_RADIX_DECIMAL, "D"},
    {kind::radix, MON_RADIX_OCTAL, "O"},
    {kind::radix, MON_RADIX_BINARY, "B"},
};

constexpr token_t register_names[] = {
    {kind::reg, MON_REG_A, "A"},   {kind::reg, MON_REG_X, "X"},   {kind::reg, MON_REG_Y, "Y"},
    {kind::reg, MON_REG_PC, "PC"}, {kind::reg, MON_REG_SP, "SP"},
};

// `keyword` takes the first entry that fits, not the longest, so `>=` and `<=` must stand before
// `>` and `<`. Otherwise `>=` would be cut into `>` and the symbol `=`.
constexpr token_t value_keywords[] = {
    {kind::reg, MON_REG_A, ".A"},           {kind::reg, MON_REG_X, ".X"},
    {kind::reg, MON_REG_Y, ".Y"},           {kind::reg, MON_REG_PC, ".PC"},
    {kind::reg, MON_REG_SP, ".SP"},         {kind::compare, COND_EQUAL, "=="},
    {kind::compare, COND_NOT_EQUAL, "!="},  {kind::compare, COND_GREATER_EQUAL, ">="},
    {kind::compare, COND_LESS_EQUAL, "<="}, {kind::compare, COND_GREATER, ">"},
    {kind::compare, COND_LESS, "<"},        {kind::compare, COND_AND, "&&"},
    {kind::compare, COND_OR, "||"},
};

constexpr token_t index_registers[] = {
    {kind::reg, MON_REG_X, "X"},
    {kind::reg, MON_REG_X, "x"},
    {kind::reg, MON_REG_Y, "Y"},
    {kind::reg, MON_REG_Y, "y"},
};

constexpr std::string_view blanks = " \t";
constexpr std::string_view binary_digits = "01";
constexpr std::string_view octal_digits = "01234567";
constexpr std::string_view decimal_digits = "0123456789";
constexpr std::string_view hexadecimal_digits = "0123456789ABCDEFabcdef";

constexpr bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

constexpr bool is_name_character(char c) {
    return is_letter(c) || is_digit(c) || c == '_';
}

constexpr bool is_label_character(char c) {
    return is_name_character(c) || c == ':' || c == '?' || c == '@';
}

/// Returns the longest start of the text that is made of the given characters.
std::string_view run_of(std::string_view text, std::string_view characters) {
    return text.substr(0, text.find_first_not_of(characters));
}

std::string_view run_of(std::string_view text, bool (*belongs)(char)) {
    return text.substr(0, std::find_if_not(text.begin(), text.end(), belongs) - text.begin());
}

match_t plain(token_kind_t token_kind, std::string_view text, int value = 0) {
    return {{token_kind, value, text}, text.size()};
}

/// Of two rules that fit, the one that takes more characters wins, and otherwise the earlier one.
match_t longest(std::initializer_list<match_t> matches) {
    return std::max(matches,
                    [](const match_t& a, const match_t& b) { return a.length < b.length; });
}

// Looks only at the start of the text and asks for no blank behind it. The text of the returned
// token is the table's, not the line's.
match_t keyword(std::string_view text, std::span<const token_t> keywords) {
    for (const token_t& token : keywords) {
        if (text.starts_with(token.text))
            return {token, token.text.size()};
    }
    return {};
}

// The sign counts in the length but is not part of the text: `$d020` gives the digits `d020`, base
// 16 and length 5. A sign without a fitting digit behind it is no number and ends up as a symbol.
match_t prefixed_number(std::string_view text, std::string_view digit_set, int base) {
    const std::string_view digits = run_of(text.substr(1), digit_set);
    return digits.empty() ? match_t{} : match_t{{kind::number, base, digits}, 1 + digits.size()};
}

match_t number(std::string_view text) {
    switch (text.front()) {
    case '$': return prefixed_number(text, hexadecimal_digits, 16);
    case '+': return prefixed_number(text, decimal_digits, 10);
    case '&': return prefixed_number(text, octal_digits, 8);
    case '%': return prefixed_number(text, binary_digits, 2);
    default:
        // One letter settles the base at 16, as in `1f`, while `10` is left to the default radix.
        // Without any digit the length is 0, which counts as no match.
        const std::string_view digits = run_of(text, hexadecimal_digits);
        const bool has_letter = std::any_of(digits.begin(), digits.end(), is_letter);
        return plain(kind::number, digits, has_letter ? 16 : base_by_radix);
    }
}

// The dot stays in the text. A digit may not follow it directly: `.l1` is a label, `.1l` is not.
match_t label(std::string_view text) {
    const std::string_view name = run_of(text.substr(1), is_label_character);
    if (text.front() != '.' || name.empty() || is_digit(name.front()))
        return {};
    return plain(kind::label, text.substr(0, 1 + name.size()));
}

/// The commands that are one sign need no blank behind them.
match_t command_word(std::string_view text) {
    // A sign at the very start is found at place 0, which `max` raises to 1, so `>1000` gives `>`.
    // If none of these characters occurs, the word runs to the end of the line.
    return plain(kind::word, text.substr(0, std::max<size_t>(1, text.find_first_of(" \t>@]~"))));
}

/// A file name may itself hold quotes: it runs to the last one of the line.
match_t file_name(std::string_view text) {
    const size_t last_quote = text.rfind('"');
    // At least one character must lie between the quotes: a last quote at 0 is the opening one,
    // and at 1 it closes an empty name. For `"a"b"` it is at 4, which gives the name `a"b` and
    // length 5.
    if (text.front() != '"' || last_quote < 2 || text[1] == '"')
        return {};
    return {{kind::word, 0, text.substr(1, last_quote - 1)}, last_quote + 1};
}

match_t mnemonic(std::string_view text) {
    // `dec` is also a hexadecimal number of the same length; the mnemonic wins because `match`
    // lists it first.
    const std::string_view letters = run_of(text, is_letter).substr(0, 4);
    return letters.size() < 3 ? match_t{} : plain(kind::word, letters);
}

/// An A is the accumulator only as the last thing of its instruction. Elsewhere it is a digit.
match_t accumulator(std::string_view text) {
    const size_t next = text.find_first_not_of(blanks, 1);
    const bool is_last = next == std::string_view::npos || text[next] == ':';
    if (!is_last || (text.front() != 'A' && text.front() != 'a'))
        return {};
    return plain(kind::reg, text.substr(0, 1), MON_REG_A);
}

/// Applies the rules of a mode to a text that is not empty.
match_t match(scan_mode_t mode, std::string_view text) {
    switch (mode) {
    case scan_mode_t::command_word: return command_word(text);
    case scan_mode_t::arguments:
        return longest({keyword(text, argument_keywords), keyword(text, space_prefixes),
                        number(text), label(text)});
    case scan_mode_t::string: return plain(kind::string, text.substr(0, text.find('"')));
    case scan_mode_t::file_name: return file_name(text);
    case scan_mode_t::rest_of_line: return plain(kind::word, text);
    case scan_mode_t::register_name: return keyword(text, register_names);
    case scan_mode_t::value: return longest({keyword(text, value_keywords), number(text)});
    case scan_mode_t::bank_name:
        return longest(
            {keyword(text, space_prefixes), plain(kind::word, run_of(text, is_name_character))});
    case scan_mode_t::assembler:
        return longest({mnemonic(text), accumulator(text), keyword(text, index_registers),
                        number(text), label(text)});
    }
    return {};
}

} // namespace

token_t scanner_t::next() {
    skip_to_token();
    // Set behind the blanks, so that `column` points at the token itself, or at the end of the
    // line.
    token_start_ = position_;
    const std::string_view rest = line_.substr(position_);
    if (rest.empty())
        return {};

    // The symbol stands last, so it wins only if no rule takes a character. It also makes the
    // winner at least one character long, without which the position could stand still.
    const match_t found = longest({match(mode_, rest), plain(kind::symbol, rest.substr(0, 1))});
    position_ += found.length;
    follow_mode_change(found.token);
    return found.token;
}

/// The quotes around a string are no tokens: they only switch the mode.
void scanner_t::skip_to_token() {
    // Blanks inside a string belong to it, so in that mode anything but a quote ends the skipping.
    // Both quotes of `""` are passed in one go, and no string token comes of them.
    for (; position_ < line_.size(); ++position_) {
        const char c = line_[position_];
        if (c == '"' && mode_ == scan_mode_t::arguments)
            mode_ = scan_mode_t::string;
        else if (c == '"' && mode_ == scan_mode_t::string)
            mode_ = scan_mode_t::arguments;
        else if (mode_ == scan_mode_t::string || blanks.find(c) == std::string_view::npos)
            return;
    }
}

// Lets `A=1,X=2` be scanned without help from the caller: `=` turns to values and `,` back to
// register names, where `A` is a register and not a digit.
void scanner_t::follow_mode_change(const token_t& token) {
    if (token.kind == kind::key_if || (mode_ == scan_mode_t::register_name && token.text == "="))
        mode_ = scan_mode_t::value;
    else if (mode_ == scan_mode_t::value && token.text == ",")
        mode_ = scan_mode_t::register_name;
    else if (mode_ == scan_mode_t::file_name && token.kind == kind::word)
        mode_ = scan_mode_t::arguments;
}
