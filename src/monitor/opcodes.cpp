#include "monitor/opcodes.h"

#include <array>

namespace {

constexpr addr_mode_t imp = ADDR_MODE_IMPLIED;
constexpr addr_mode_t acc = ADDR_MODE_ACCUMULATOR;
constexpr addr_mode_t imm = ADDR_MODE_IMMEDIATE;
constexpr addr_mode_t zp = ADDR_MODE_ZERO_PAGE;
constexpr addr_mode_t zpx = ADDR_MODE_ZERO_PAGE_X;
constexpr addr_mode_t zpy = ADDR_MODE_ZERO_PAGE_Y;
constexpr addr_mode_t adr = ADDR_MODE_ABSOLUTE;
constexpr addr_mode_t abx = ADDR_MODE_ABSOLUTE_X;
constexpr addr_mode_t aby = ADDR_MODE_ABSOLUTE_Y;
constexpr addr_mode_t ind = ADDR_MODE_ABS_INDIRECT;
constexpr addr_mode_t izx = ADDR_MODE_INDIRECT_X;
constexpr addr_mode_t izy = ADDR_MODE_INDIRECT_Y;
constexpr addr_mode_t rel = ADDR_MODE_RELATIVE;

// clang-format off
constexpr std::array<opcode_info_t, 256> opcodes = {{
    /* $00 */ {"BRK", imp},  {"ORA", izx},  {"JAM", imp},  {"SLO", izx},
    /* $04 */ {"NOOP", zp},  {"ORA", zp},   {"ASL", zp},   {"SLO", zp},
    /* $08 */ {"PHP", imp},  {"ORA", imm},  {"ASL", acc},  {"ANC", imm},
    /* $0C */ {"NOOP", adr}, {"ORA", adr},  {"ASL", adr},  {"SLO", adr},
    /* $10 */ {"BPL", rel},  {"ORA", izy},  {"JAM", imp},  {"SLO", izy},
    /* $14 */ {"NOOP", zpx}, {"ORA", zpx},  {"ASL", zpx},  {"SLO", zpx},
    /* $18 */ {"CLC", imp},  {"ORA", aby},  {"NOOP", imp}, {"SLO", aby},
    /* $1C */ {"NOOP", abx}, {"ORA", abx},  {"ASL", abx},  {"SLO", abx},
    /* $20 */ {"JSR", adr},  {"AND", izx},  {"JAM", imp},  {"RLA", izx},
    /* $24 */ {"BIT", zp},   {"AND", zp},   {"ROL", zp},   {"RLA", zp},
    /* $28 */ {"PLP", imp},  {"AND", imm},  {"ROL", acc},  {"ANC", imm},
    /* $2C */ {"BIT", adr},  {"AND", adr},  {"ROL", adr},  {"RLA", adr},
    /* $30 */ {"BMI", rel},  {"AND", izy},  {"JAM", imp},  {"RLA", izy},
    /* $34 */ {"NOOP", zpx}, {"AND", zpx},  {"ROL", zpx},  {"RLA", zpx},
    /* $38 */ {"SEC", imp},  {"AND", aby},  {"NOOP", imp}, {"RLA", aby},
    /* $3C */ {"NOOP", abx}, {"AND", abx},  {"ROL", abx},  {"RLA", abx},
    /* $40 */ {"RTI", imp},  {"EOR", izx},  {"JAM", imp},  {"SRE", izx},
    /* $44 */ {"NOOP", zp},  {"EOR", zp},   {"LSR", zp},   {"SRE", zp},
    /* $48 */ {"PHA", imp},  {"EOR", imm},  {"LSR", acc},  {"ASR", imm},
    /* $4C */ {"JMP", adr},  {"EOR", adr},  {"LSR", adr},  {"SRE", adr},
    /* $50 */ {"BVC", rel},  {"EOR", izy},  {"JAM", imp},  {"SRE", izy},
    /* $54 */ {"NOOP", zpx}, {"EOR", zpx},  {"LSR", zpx},  {"SRE", zpx},
    /* $58 */ {"CLI", imp},  {"EOR", aby},  {"NOOP", imp}, {"SRE", aby},
    /* $5C */ {"NOOP", abx}, {"EOR", abx},  {"LSR", abx},  {"SRE", abx},
    /* $60 */ {"RTS", imp},  {"ADC", izx},  {"JAM", imp},  {"RRA", izx},
    /* $64 */ {"NOOP", zp},  {"ADC", zp},   {"ROR", zp},   {"RRA", zp},
    /* $68 */ {"PLA", imp},  {"ADC", imm},  {"ROR", acc},  {"ARR", imm},
    /* $6C */ {"JMP", ind},  {"ADC", adr},  {"ROR", adr},  {"RRA", adr},
    /* $70 */ {"BVS", rel},  {"ADC", izy},  {"JAM", imp},  {"RRA", izy},
    /* $74 */ {"NOOP", zpx}, {"ADC", zpx},  {"ROR", zpx},  {"RRA", zpx},
    /* $78 */ {"SEI", imp},  {"ADC", aby},  {"NOOP", imp}, {"RRA", aby},
    /* $7C */ {"NOOP", abx}, {"ADC", abx},  {"ROR", abx},  {"RRA", abx},
    /* $80 */ {"NOOP", imm}, {"STA", izx},  {"NOOP", imm}, {"SAX", izx},
    /* $84 */ {"STY", zp},   {"STA", zp},   {"STX", zp},   {"SAX", zp},
    /* $88 */ {"DEY", imp},  {"NOOP", imm}, {"TXA", imp},  {"ANE", imm},
    /* $8C */ {"STY", adr},  {"STA", adr},  {"STX", adr},  {"SAX", adr},
    /* $90 */ {"BCC", rel},  {"STA", izy},  {"JAM", imp},  {"SHA", izy},
    /* $94 */ {"STY", zpx},  {"STA", zpx},  {"STX", zpy},  {"SAX", zpy},
    /* $98 */ {"TYA", imp},  {"STA", aby},  {"TXS", imp},  {"SHS", aby},
    /* $9C */ {"SHY", abx},  {"STA", abx},  {"SHX", aby},  {"SHA", aby},
    /* $A0 */ {"LDY", imm},  {"LDA", izx},  {"LDX", imm},  {"LAX", izx},
    /* $A4 */ {"LDY", zp},   {"LDA", zp},   {"LDX", zp},   {"LAX", zp},
    /* $A8 */ {"TAY", imp},  {"LDA", imm},  {"TAX", imp},  {"LXA", imm},
    /* $AC */ {"LDY", adr},  {"LDA", adr},  {"LDX", adr},  {"LAX", adr},
    /* $B0 */ {"BCS", rel},  {"LDA", izy},  {"JAM", imp},  {"LAX", izy},
    /* $B4 */ {"LDY", zpx},  {"LDA", zpx},  {"LDX", zpy},  {"LAX", zpy},
    /* $B8 */ {"CLV", imp},  {"LDA", aby},  {"TSX", imp},  {"LAS", aby},
    /* $BC */ {"LDY", abx},  {"LDA", abx},  {"LDX", aby},  {"LAX", aby},
    /* $C0 */ {"CPY", imm},  {"CMP", izx},  {"NOOP", imm}, {"DCP", izx},
    /* $C4 */ {"CPY", zp},   {"CMP", zp},   {"DEC", zp},   {"DCP", zp},
    /* $C8 */ {"INY", imp},  {"CMP", imm},  {"DEX", imp},  {"SBX", imm},
    /* $CC */ {"CPY", adr},  {"CMP", adr},  {"DEC", adr},  {"DCP", adr},
    /* $D0 */ {"BNE", rel},  {"CMP", izy},  {"JAM", imp},  {"DCP", izy},
    /* $D4 */ {"NOOP", zpx}, {"CMP", zpx},  {"DEC", zpx},  {"DCP", zpx},
    /* $D8 */ {"CLD", imp},  {"CMP", aby},  {"NOOP", imp}, {"DCP", aby},
    /* $DC */ {"NOOP", abx}, {"CMP", abx},  {"DEC", abx},  {"DCP", abx},
    /* $E0 */ {"CPX", imm},  {"SBC", izx},  {"NOOP", imm}, {"ISB", izx},
    /* $E4 */ {"CPX", zp},   {"SBC", zp},   {"INC", zp},   {"ISB", zp},
    /* $E8 */ {"INX", imp},  {"SBC", imm},  {"NOP", imp},  {"USBC", imm},
    /* $EC */ {"CPX", adr},  {"SBC", adr},  {"INC", adr},  {"ISB", adr},
    /* $F0 */ {"BEQ", rel},  {"SBC", izy},  {"JAM", imp},  {"ISB", izy},
    /* $F4 */ {"NOOP", zpx}, {"SBC", zpx},  {"INC", zpx},  {"ISB", zpx},
    /* $F8 */ {"SED", imp},  {"SBC", aby},  {"NOOP", imp}, {"ISB", aby},
    /* $FC */ {"NOOP", abx}, {"SBC", abx},  {"INC", abx},  {"ISB", abx},
}};
// clang-format on

} // namespace

const opcode_info_t& opcode_get_info(uint8_t opcode) {
    return opcodes[opcode];
}

int opcode_mode_length(addr_mode_t mode) {
    switch (mode) {
    case imp:
    case acc: return 1;
    case adr:
    case abx:
    case aby:
    case ind: return 3;
    default: return 2;
    }
}
