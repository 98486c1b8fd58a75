// Cuts a command line into tokens. The same characters mean different things in different places
// (`dec` is a number after `m` and an instruction after `a 1000`), so the parser says which kind of
// text comes next.

#pragma once

#include <cstddef>
#include <string_view>

enum class scan_mode_t {
    command_word,
    arguments,
    string, ///< Between the double quotes of an argument.
    file_name,
    rest_of_line,
    register_name,
    value, ///< A condition, or the right side of a register assignment.
    bank_name,
    assembler,
};

enum class token_kind_t {
    end_of_line,
    separator, ///< The `;` between two commands.
    symbol,    ///< Any other single character that no rule takes.
    word,      ///< A command word, a mnemonic, a bank name, a file name or the rest of the line.
    string,
    label,
    number,  ///< Its value is the base, or `base_by_radix`; its text is the digits.
    space,   ///< Its value is a `memspace_t`.
    radix,   ///< Its value is a `mon_radix_t`.
    reg,     ///< Its value is a `mon_register_t`.
    compare, ///< Its value is a `cond_operation_t`.
    key_if,
    key_on,
    key_off,
    key_toggle,
    key_load,
    key_store,
};

/// The base of a bare run of decimal digits, which the default radix decides.
constexpr int base_by_radix = 0;

struct token_t {
    token_kind_t kind = token_kind_t::end_of_line;
    int value = 0;
    std::string_view text;
};

class scanner_t {
public:
    /// The line must outlive the scanner and its tokens.
    explicit scanner_t(std::string_view line) : line_(line) {}

    void set_mode(scan_mode_t mode) { mode_ = mode; }

    /// Makes the columns count from here.
    void begin_command() { command_start_ = token_start_ = position_; }

    /// Scans one token. At the end of the line it gives `end_of_line`, again and again.
    token_t next();

    /// Returns where the last token starts, counted from the start of its command.
    [[nodiscard]] size_t column() const { return token_start_ - command_start_; }

private:
    void skip_to_token();
    void follow_mode_change(const token_t& token);

    std::string_view line_;
    scan_mode_t mode_ = scan_mode_t::command_word;
    size_t position_ = 0;
    size_t token_start_ = 0;
    size_t command_start_ = 0;
};
