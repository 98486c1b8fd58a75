/*
 * Builds the table of all 256 opcodes at compile time, so a `uint8_t` indexes it without a range
 * check and the returned reference stays valid for the whole run.
 */
#include "monitor/opcodes.h"

#include "services/bytes.h"

#include <array>

namespace {

constexpr std::array<opcode_info_t, 256> opcodes = [] {
    std::array<opcode_info_t, 256> infos{};
    for (int opcode = 0; opcode < 256; ++opcode) {
        const cpu6502_opcode_t decoded = cpu6502_decode(u8(opcode));
        infos[opcode] = {cpu6502_mnemonic(decoded.op), decoded.mode};
    }
    return infos;
}();

} // namespace

const opcode_info_t& opcode_get_info(uint8_t opcode) {
    return opcodes[opcode];
}

int opcode_mode_length(addr_mode_t mode) {
    return cpu6502_timing(mode).length;
}
