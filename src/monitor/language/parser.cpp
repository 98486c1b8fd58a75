/*
 * A recursive descent parser that looks one token ahead. Tokens come from the scanner through peek
 * and leave through take, and accept, expect and the readers of numbers, ranges, expressions,
 * conditions and instructions are built on these two. A token is scanned only when first looked
 * at, so a change of scan mode affects just the tokens not yet peeked at. The member error_here_
 * holds the error that fail throws; readers set it as they go to match what is expected at that
 * point.
 */
#include "monitor/language/parser.h"

#include "monitor/labels.h"
#include "monitor/radix.h"

#include <charconv>
#include <utility>

namespace {

using kind = token_kind_t;

// Each open parenthesis costs several nested calls, so the depth is limited to keep a long line of
// them from exhausting the stack.
constexpr int max_depth = 200;
constexpr size_t max_data_list_length = 255;

/// What an A means to an instruction that does not work on the accumulator.
constexpr uint16_t digit_a = 0x0A;

// A number token carries its base in value, or the marker base_by_radix if none was written. The
// marker is resolved only here, with the radix in force when the number is read.
int base_of(const token_t& number) {
    return number.value == base_by_radix ? mon_base_by_radix(number.text) : number.value;
}

/// Converts digits, and gives nothing if their value does not fit.
template <typename Integer>
std::optional<Integer> convert(std::string_view digits, int base) {
    Integer value = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    return result.ec == std::errc() ? std::optional(value) : std::nullopt;
}

/// Arithmetic keeps the lowest 32 bits.
int32_t wrap(int64_t value) {
    // For example, 0x7FFFFFFF + 1 becomes -2147483648.
    return static_cast<int32_t>(value);
}

} // namespace

// ---- Commands ----

void parser_t::begin_command(scan_mode_t mode) {
    // Call this before looking at the command's first token, which is scanned in the mode given
    // here.
    scanner_.begin_command();
    scanner_.set_mode(mode);
    error_here_ = mon_error_t::wrong_syntax;
}

// More than a query: from here on, fail reports unexpected_token until another reader changes the
// error.
bool parser_t::at_end() {
    error_here_ = mon_error_t::unexpected_token;
    return at(kind::end_of_line) || at(kind::separator);
}

void parser_t::end() {
    if (!at_end())
        fail();
    // A separator leaves finished_ false, and that keeps the loop in mon_execute_line going.
    finished_ = take().kind == kind::end_of_line;
}

// ---- Tokens ----

const token_t& parser_t::peek() {
    if (!lookahead_)
        lookahead_ = scanner_.next();
    return *lookahead_;
}

token_t parser_t::take() {
    // Must be a copy, since peek returns a reference into the lookahead that is cleared next.
    const token_t token = peek();
    lookahead_.reset();
    return token;
}

void parser_t::fail() const {
    throw mon_error_t(error_here_);
}

std::optional<token_t> parser_t::accept(token_kind_t token_kind) {
    return at(token_kind) ? std::optional(take()) : std::nullopt;
}

bool parser_t::accept(char symbol) {
    // The kind is checked as well, because a string may also begin with this character. On a
    // mismatch nothing is taken.
    return peek().text.starts_with(symbol) && accept(kind::symbol);
}

token_t parser_t::expect(token_kind_t token_kind) {
    if (!at(token_kind))
        fail();
    return take();
}

void parser_t::expect(char symbol) {
    if (!accept(symbol))
        fail();
}

// ---- Numbers and addresses ----

uint32_t parser_t::number() {
    // Never fails on size: the value wraps at 32 bits, so hexadecimal 100000001 gives 1. A digit
    // that the base lacks counts as 0, so 18 in base 8 gives 1 * 8 + 0 = 8.
    const token_t token = expect(kind::number);
    const int base = base_of(token);
    uint32_t value = 0;
    for (const char& digit : token.text)
        value = value * base + convert<uint8_t>({&digit, 1}, base).value_or(0);
    return value;
}

uint16_t parser_t::number_up_to(uint16_t limit, mon_error_t too_large) {
    const token_t token = expect(kind::number);
    const std::optional<uint16_t> value = convert<uint16_t>(token.text, base_of(token));
    // Two ways to be too large end here: hexadecimal 10000 does not fit 16 bits and gives no
    // value, while 1FF fits but exceeds a limit of FF.
    if (!value || *value > limit)
        throw mon_error_t(too_large);
    return *value;
}

memspace_t parser_t::optional_space() {
    const std::optional<token_t> prefix = accept(kind::space);
    return prefix ? static_cast<memspace_t>(prefix->value) : MEMSPACE_DEFAULT;
}

// A label stands for a location in the default space and takes no prefix. In the other form the
// braces guarantee that the prefix is read before the number.
mon_address_t parser_t::address() {
    if (!at(kind::label))
        return {optional_space(), number_up_to(0xFFFF, mon_error_t::address_too_large)};
    const std::optional<uint16_t> location = mon_label_address(MEMSPACE_DEFAULT, text(kind::label));
    if (!location)
        throw mon_error_t::undefined_label;
    return {MEMSPACE_DEFAULT, *location};
}

std::optional<mon_address_t> parser_t::optional_address() {
    // Stopping at key_if lets mon_run_break read a condition behind a single address.
    return at_end() || at(kind::key_if) ? std::nullopt : std::optional(address());
}

mon_bounds_t parser_t::optional_range() {
    return at_end() ? mon_bounds_t{} : open_range();
}

mon_bounds_t parser_t::open_range() {
    // Braces evaluate from left to right, so the start is read before the end; whole_range relies
    // on the same rule.
    return {address(), optional_address()};
}

mon_bounds_t parser_t::whole_range() {
    return {address(), address()};
}

int parser_t::checkpoint_number() {
    // Set beforehand because optional_checkpoint_number returns nothing instead of throwing.
    error_here_ = mon_error_t::checkpoint_number_expected;
    const std::optional<int> checkpoint = optional_checkpoint_number();
    if (!checkpoint)
        fail();
    return *checkpoint;
}

// Checkpoint numbers are decimal whatever the radix: a plain 10 means ten even when numbers
// default to hexadecimal. A number written in another base, or too large for an int, is left
// unread.
std::optional<int> parser_t::optional_checkpoint_number() {
    if (!at(kind::number) || (peek().value != base_by_radix && peek().value != 10))
        return std::nullopt;
    const std::optional<int> checkpoint = convert<int>(peek().text, 10);
    if (checkpoint)
        take();
    return checkpoint;
}

std::vector<uint8_t> parser_t::data_list() {
    std::vector<uint8_t> data;
    do {
        if (const std::optional<token_t> string = accept(kind::string)) {
            data.insert(data.end(), string->text.begin(), string->text.end());
        } else {
            const uint32_t value = number();
            data.push_back(u8(value));
            // A number above FF takes two bytes, the low one first: hexadecimal 1234 becomes 34
            // 12. Bits above the lowest sixteen are dropped.
            if (value > 0xFF)
                data.push_back(u8(value >> 8));
        }
        // Checked after each item, so 255 bytes pass and the 256th throws.
        if (data.size() > max_data_list_length)
            throw mon_error_t::unexpected_token;
    } while (!at_end());
    return data;
}

std::string parser_t::file_name() {
    error_here_ = mon_error_t::file_name_expected;
    return text(kind::word);
}

// ---- Expressions ----

/// Reads what follows an opening parenthesis, up to the closing one.
template <typename Inside>
auto parser_t::parenthesized(Inside inside) {
    if (++depth_ > max_depth)
        throw mon_error_t::nested_too_deeply;
    // While inside, a failure is reported as a missing ')'. The outer error returns only on
    // success; a throw skips that and the depth count, which does no harm as mon_execute_line
    // makes a new parser for each line.
    const mon_error_t outside = std::exchange(error_here_, mon_error_t::parenthesis_expected);
    auto result = inside();
    expect(')');
    error_here_ = outside;
    --depth_;
    return result;
}

int32_t parser_t::factor() {
    return accept('(') ? parenthesized([this] { return expression(); }) : wrap(number());
}

// Continues from a factor already read and works from left to right: 7 / 2 * 2 gives 3 * 2 = 6.
int32_t parser_t::product_from(int32_t value) {
    for (;;) {
        if (accept('*')) {
            value = wrap(int64_t{value} * factor());
        } else if (accept('/')) {
            const int32_t divisor = factor();
            // Division by zero yields 1 instead of an error. The 64-bit operands keep the lowest
            // int32_t divided by -1 from overflowing.
            value = divisor == 0 ? 1 : wrap(int64_t{value} / divisor);
        } else {
            return value;
        }
    }
}

// Each operand of a sum is first completed as a product, which gives '*' and '/' precedence: in 2
// + 3 * 4 the right side becomes 12 before it is added, giving 14.
int32_t parser_t::sum_from(int32_t value) {
    value = product_from(value);
    for (;;) {
        if (accept('+'))
            value = wrap(int64_t{value} + product_from(factor()));
        else if (accept('-'))
            value = wrap(int64_t{value} - product_from(factor()));
        else
            return value;
    }
}

int32_t parser_t::expression() {
    return sum_from(factor());
}

// Reads the same values as expression. The difference is at_end, which changes the reported error:
// an operand missing after the first factor counts as unexpected_token.
int32_t parser_t::last_expression() {
    const int32_t first = factor();
    return at_end() ? first : sum_from(first);
}

std::optional<int> parser_t::optional_count() {
    return at_end() ? std::nullopt : std::optional(expression());
}

// ---- Conditions ----

cond_node_t parser_t::condition_operand() {
    cond_node_t node;
    if (accept('(')) {
        node = parenthesized([this] { return condition_from(condition_operand()); });
        // Kept in the node because the tree alone does not show that parentheses were written.
        node.is_parenthesized = true;
    } else if (const std::optional<token_t> reg = accept(kind::reg)) {
        node.reg = static_cast<mon_register_t>(reg->value);
        // Resolved while parsing, so the node stores the space that is the default now.
        node.space = mon_resolve_space(MEMSPACE_DEFAULT);
    } else {
        node.value = wrap(number());
    }
    return node;
}

// Builds one flat chain without precedence. Three operands joined by two operations give operands
// of size 3 and operations of size 2; a lone operand is returned unwrapped.
cond_node_t parser_t::condition_from(cond_node_t first) {
    if (!at(kind::compare))
        return first;
    cond_node_t chain;
    chain.operands.push_back(std::move(first));
    const mon_error_t outside = std::exchange(error_here_, mon_error_t::operand_missing);
    while (const std::optional<token_t> operation = accept(kind::compare)) {
        chain.operations.push_back(static_cast<cond_operation_t>(operation->value));
        chain.operands.push_back(condition_operand());
    }
    error_here_ = outside;
    return chain;
}

cond_node_t parser_t::condition() {
    return condition_from(condition_operand());
}

// ---- Instructions ----

uint16_t parser_t::operand_value(uint16_t limit, mon_error_t too_large) {
    // The scanner delivers a lone A as a register, so it is turned back into the number here.
    // Other registers fall through to number_up_to, which rejects them.
    const bool is_a = at(kind::reg) && peek().value == MON_REG_A;
    return is_a && accept(kind::reg) ? digit_a : number_up_to(limit, too_large);
}

void parser_t::expect_index(mon_register_t reg) {
    if (expect(kind::reg).value != reg)
        fail();
}

// Called with the '(' already taken. The place of the comma decides: (n,X) has it inside, (n),Y
// outside, and (n) has none.
void parser_t::indirect_operand(mon_instruction_t& instruction) {
    instruction.value = operand_value(0xFFFF, mon_error_t::address_too_large);
    if (accept(',')) {
        expect_index(MON_REG_X);
        expect(')');
        instruction.mode = ADDR_MODE_INDIRECT_X;
        return;
    }
    expect(')');
    instruction.mode = ADDR_MODE_ABS_INDIRECT;
    if (accept(',')) {
        expect_index(MON_REG_Y);
        instruction.mode = ADDR_MODE_INDIRECT_Y;
    }
}

void parser_t::direct_operand(mon_instruction_t& instruction) {
    instruction.value = operand_value(0xFFFF, mon_error_t::address_too_large);
    // Decided by value, not by the digits written, so 0012 also selects zero page.
    const bool zero_page = instruction.value <= 0xFF;
    if (!accept(',')) {
        instruction.mode = zero_page ? ADDR_MODE_ZERO_PAGE : ADDR_MODE_ABSOLUTE;
    } else if (peek().value == MON_REG_X && accept(kind::reg)) {
        instruction.mode = zero_page ? ADDR_MODE_ZERO_PAGE_X : ADDR_MODE_ABSOLUTE_X;
    } else {
        expect_index(MON_REG_Y);
        instruction.mode = zero_page ? ADDR_MODE_ZERO_PAGE_Y : ADDR_MODE_ABSOLUTE_Y;
    }
}

mon_instruction_t parser_t::instruction() {
    mon_instruction_t instruction = {text(kind::word)};
    if (at_end())
        return instruction;
    if (accept('#')) {
        instruction.mode = ADDR_MODE_IMMEDIATE;
        instruction.value = operand_value(0xFF, mon_error_t::immediate_too_large);
    } else if (accept('(')) {
        indirect_operand(instruction);
    } else if (at(kind::reg)) {
        instruction.mode = ADDR_MODE_ACCUMULATOR;
        // Only A gets through, as operand_value throws for another register. The value becomes 0A,
        // for instructions that have no accumulator mode.
        instruction.value = operand_value(0xFF, mon_error_t::address_too_large);
    } else if (at(kind::number)) {
        direct_operand(instruction);
    }
    // A token that starts no operand stays unread. That is how the ':' between instructions
    // reaches mon_run_assemble, while anything else is rejected by the check for the end.
    return instruction;
}
