// Reads the arguments of the commands on one line. A command asks for its arguments in their order,
// then for its end, and only then acts; so one with a mistake in it does nothing at all.
//
// A token that does not fit is thrown as a `mon_error_t`. Which one depends on the last place
// passed that has an error of its own: a file name, a checkpoint number, an open parenthesis, a
// comparison, or a point at which the command could have ended.

#pragma once

#include "monitor/assembler.h"
#include "monitor/condition.h"
#include "monitor/language/scanner.h"
#include "monitor/space.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class mon_error_t {
    wrong_syntax,
    nested_too_deeply,
    bad_command,
    checkpoint_number_expected,
    unexpected_token,
    parenthesis_expected,
    operand_missing,
    file_name_expected,
    address_too_large,
    immediate_too_large,
    string_expected,
    undefined_label,
};

class parser_t {
public:
    /// The line must outlive the parser.
    explicit parser_t(std::string_view line) : scanner_(line) {}

    // ---- Commands ----

    /// Starts the next command of the line, in the mode in which its first token is scanned.
    void begin_command(scan_mode_t mode);

    /// Chooses how the text behind the last token taken is scanned.
    void set_mode(scan_mode_t mode) { scanner_.set_mode(mode); }

    /// Marks a point at which the command could end, and says whether it does.
    bool at_end();

    /// Takes the end of the command.
    void end();

    /// Takes the end of the command behind its last argument, and passes that argument on.
    template <typename Argument>
    Argument last(Argument argument) {
        end();
        return argument;
    }

    /// Leaves the rest of the line unread.
    void abandon_line() { finished_ = true; }

    /// Says whether the line has no further command.
    [[nodiscard]] bool finished() const { return finished_; }

    /// Returns where the last token looked at starts in its command.
    [[nodiscard]] size_t column() const { return scanner_.column(); }

    // ---- Tokens ----

    bool at(token_kind_t kind) { return peek().kind == kind; }

    /// Takes the next token if it is of this kind.
    std::optional<token_t> accept(token_kind_t kind);
    bool accept(char symbol);

    /// Takes the next token, which must be of this kind.
    token_t expect(token_kind_t kind);
    void expect(char symbol);

    /// Takes a token that must be of this kind, and returns its text.
    std::string text(token_kind_t kind) { return std::string(expect(kind).text); }

    // ---- Arguments ----

    /// Returns the lowest 32 bits of a number.
    uint32_t number();

    /// Returns `MEMSPACE_DEFAULT` if there is no prefix.
    memspace_t optional_space();

    mon_address_t address();

    /// These three are last arguments, which may be left out.
    std::optional<mon_address_t> optional_address();
    mon_bounds_t optional_range();
    std::optional<int> optional_count();

    /// Reads a range whose end may be left out, and one that needs both.
    mon_bounds_t open_range();
    mon_bounds_t whole_range();

    /// Reads an expression in whose first operand the command cannot yet end, and one where it can.
    int32_t expression();
    int32_t last_expression();

    /// Reads the condition behind an `if`.
    cond_node_t condition();

    /// Reads numbers and strings, 1 to 255 bytes of them.
    std::vector<uint8_t> data_list();

    std::string file_name();

    /// Checkpoints are numbered in decimal, whatever the radix.
    int checkpoint_number();
    std::optional<int> optional_checkpoint_number();

    mon_instruction_t instruction();

private:
    const token_t& peek();
    token_t take();
    [[noreturn]] void fail() const;

    uint16_t number_up_to(uint16_t limit, mon_error_t too_large);

    template <typename Inside>
    auto parenthesized(Inside inside);

    int32_t factor();
    int32_t product_from(int32_t value);
    int32_t sum_from(int32_t value);

    cond_node_t condition_operand();
    cond_node_t condition_from(cond_node_t first);

    uint16_t operand_value(uint16_t limit, mon_error_t too_large);
    void expect_index(mon_register_t reg);
    void indirect_operand(mon_instruction_t& instruction);
    void direct_operand(mon_instruction_t& instruction);

    scanner_t scanner_;
    std::optional<token_t> lookahead_;
    mon_error_t error_here_ = mon_error_t::wrong_syntax;
    int depth_ = 0;
    bool finished_ = false;
};
