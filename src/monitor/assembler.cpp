#include "monitor/assembler.h"

#include "monitor/output.h"
#include "services/util.h"

namespace {

struct {
    bool asm_mode = false;
    mon_address_t asm_address;
} state;

/// Says whether an operand that was typed in one mode may be meant in another.
bool may_mean(addr_mode_t typed, addr_mode_t mode) {
    switch (typed) {
    case ADDR_MODE_IMPLIED: return mode == ADDR_MODE_ACCUMULATOR;
    case ADDR_MODE_ZERO_PAGE:
    case ADDR_MODE_ABSOLUTE: return mode == ADDR_MODE_RELATIVE;
    // Where there is no accumulator form, "a" is the address $0A.
    case ADDR_MODE_ACCUMULATOR: return mode == ADDR_MODE_ZERO_PAGE || mode == ADDR_MODE_ABSOLUTE;
    default: return false;
    }
}

/// Finds the lowest opcode in exactly the typed mode, or else the lowest in a mode that it may
/// mean.
std::optional<uint8_t> find_opcode(const mon_instruction_t& instruction) {
    std::optional<uint8_t> second_best;
    for (int opcode = 0; opcode <= 0xFF; ++opcode) {
        const opcode_info_t& info = opcode_get_info(u8(opcode));
        if (!util_equal_nocase(info.mnemonic, instruction.mnemonic))
            continue;
        if (info.mode == instruction.mode)
            return u8(opcode);
        if (!second_best && may_mean(instruction.mode, info.mode))
            second_best = u8(opcode);
    }
    return second_best;
}

} // namespace

void mon_begin_assembly(mon_address_t address) {
    state.asm_mode = true;
    state.asm_address = {mon_resolve_space(address.space), address.location};
}

void mon_end_assembly() {
    state.asm_mode = false;
}

std::optional<mon_address_t> mon_asm_address() {
    return state.asm_mode ? std::optional(state.asm_address) : std::nullopt;
}

void mon_assemble_one(const mon_instruction_t& instruction) {
    const std::optional<uint8_t> opcode = find_opcode(instruction);
    const bool fits = opcode_mode_length(instruction.mode) == 3 || instruction.value <= 0xFF;
    if (!opcode || !fits) {
        mon_print("Instruction not valid.\n");
        return;
    }

    const addr_mode_t mode = opcode_get_info(*opcode).mode;
    const int length = opcode_mode_length(mode);
    int operand = instruction.value;
    if (mode == ADDR_MODE_RELATIVE) {
        operand -= state.asm_address.location + length;
        if (operand < INT8_MIN || operand > INT8_MAX) {
            mon_print("Branch offset too large.\n");
            return;
        }
    }

    const std::array bytes = {*opcode, u8(operand), u8(operand >> 8)};
    mon_write_bytes(state.asm_address, std::span(bytes).first(length));
    state.asm_address = state.asm_address + length;
    mon_set_dot(state.asm_address);
}
