/*
 * Turns 6502 bytes into listing lines and walks through a range with them. mon_disassemble_range
 * calls mon_disassemble_one repeatedly and advances by the length it returns, so a line begins
 * where the previous instruction ended. The text comes from mon_format_instruction, which takes
 * the mode from the opcode table and leaves the operand to format_operand, where labels replace
 * addresses.
 */
#include "monitor/disassembler.h"

#include "monitor/labels.h"
#include "monitor/opcodes.h"
#include "monitor/output.h"
#include "services/util.h"

namespace {

constexpr int default_listing_length = 40;

// Pads a plain number to the width of its mode: location 5 is $05 with two digits and $0005 with
// four.
std::string name_of(mon_address_t address, int digits) {
    return mon_label_at(address).value_or(util_format("$%0*X", digits, address.location));
}

/// The high byte of a labelled word, or the operand of a labelled instruction, has a name too.
std::string name_with_offset(mon_address_t address) {
    // A label on the address itself wins. With only .vec at $0314, an absolute $0315 shows as
    // .vec+1.
    const std::optional<std::string> before = mon_label_at(address + -1);
    return before && !mon_label_at(address) ? *before + "+1" : name_of(address, 4);
}

/// Built by appending in place: joined with `+`, the temporaries made the compiler warn, wrongly,
/// of a copy that overlaps itself.
std::string operand(std::string_view before, const std::string& name, std::string_view after = "") {
    std::string text(before);
    text += name;
    text += after;
    return text;
}

std::string format_operand(mon_address_t address, addr_mode_t mode, uint8_t byte1, uint8_t byte2) {
    const mon_address_t zero_page = {address.space, byte1};
    const mon_address_t absolute = {address.space, word(byte1, byte2)};
    switch (mode) {
    case ADDR_MODE_IMPLIED: return "";
    case ADDR_MODE_ACCUMULATOR: return " A";
    case ADDR_MODE_IMMEDIATE: return util_format(" #$%02X", byte1);
    case ADDR_MODE_ZERO_PAGE: return operand(" ", name_of(zero_page, 2));
    case ADDR_MODE_ZERO_PAGE_X: return operand(" ", name_of(zero_page, 2), ",X");
    case ADDR_MODE_ZERO_PAGE_Y: return operand(" ", name_of(zero_page, 2), ",Y");
    case ADDR_MODE_ABSOLUTE: return operand(" ", name_with_offset(absolute));
    case ADDR_MODE_ABSOLUTE_X: return operand(" ", name_of(absolute, 4), ",X");
    case ADDR_MODE_ABSOLUTE_Y: return operand(" ", name_of(absolute, 4), ",Y");
    case ADDR_MODE_ABS_INDIRECT: return operand(" (", name_of(absolute, 4), ")");
    case ADDR_MODE_INDIRECT_X: return operand(" (", name_of(zero_page, 2), ",X)");
    case ADDR_MODE_INDIRECT_Y: return operand(" (", name_of(zero_page, 2), "),Y");
    case ADDR_MODE_RELATIVE:
        // The signed offset counts from behind the two-byte branch: at $1000, $FE is -2 and the
        // target is $1000 again.
        return operand(" ", name_of(address + (2 + static_cast<int8_t>(byte1)), 4));
    }
    return "";
}

} // namespace

std::string mon_format_instruction(mon_address_t address, uint8_t opcode, uint8_t byte1,
                                   uint8_t byte2) {
    const opcode_info_t& info = opcode_get_info(opcode);
    const std::string bytes = util_format("%02X %02X %02X", opcode, byte1, byte2);
    // Keeps three characters a byte and pads to 11, so that the mnemonics line up: a two-byte A9
    // 01 keeps six characters and gets five blanks.
    return util_format("%-11.*s%s", 3 * opcode_mode_length(info.mode), bytes.c_str(),
                       info.mnemonic) +
           format_operand(address, info.mode, byte1, byte2);
}

int mon_disassemble_one(mon_address_t address) {
    // No 6502 instruction is longer than three bytes; what lies behind a shorter one is cut off
    // when formatting.
    const std::vector<uint8_t> bytes = mon_read_bytes(address, 3);
    const char* space = mon_space_name(address.space);
    if (const std::optional<std::string> label = mon_label_at(address))
        mon_print(".%s:%04x   %s:\n", space, address.location, label->c_str());
    mon_print(".%s:%04x   %s\n", space, address.location,
              mon_format_instruction(address, bytes[0], bytes[1], bytes[2]).c_str());
    return opcode_mode_length(opcode_get_info(bytes[0]).mode);
}

void mon_disassemble_range(const mon_bounds_t& bounds) {
    const std::optional<mon_range_t> range = mon_resolve_range(bounds, default_listing_length);
    if (!range)
        return;
    int shown = 0;
    // The body runs before the test, so at least one instruction is shown.
    do {
        shown += mon_disassemble_one(range->start + shown);
    } while (shown <= range->length && !mon_output_stopped());
    // Counts only what was printed, so a listing that was stopped early also leaves the dot at the
    // next instruction.
    mon_set_dot(range->start + shown);
}
