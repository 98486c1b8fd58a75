// The opcode map of the NMOS 6502, the undocumented opcodes included: which operation and which
// addressing mode each of the 256 opcodes stands for, and how long each mode is and when it
// reaches its operand. The processor, the monitor's assembler and disassembler and the tests all
// read these tables.

#pragma once

#include "core/clk.h"

#include <array>
#include <cstddef>
#include <cstdint>

/// The operations, in the order of their mnemonics.
// clang-format off
enum class cpu6502_op_t : uint8_t {
    ADC, AND, ANC, ANE, ARR, ASL, ASR, BCC, BCS, BEQ, BIT, BMI, BNE, BPL, BRK, BVC,
    BVS, CLC, CLD, CLI, CLV, CMP, CPX, CPY, DCP, DEC, DEX, DEY, EOR, INC, INX, INY,
    ISB, JAM, JMP, JSR, LAS, LAX, LDA, LDX, LDY, LSR, LXA, NOOP, NOP, ORA, PHA, PHP,
    PLA, PLP, RLA, ROL, ROR, RRA, RTI, RTS, SAX, SBC, SBX, SEC, SED, SEI, SHA, SHS,
    SHX, SHY, SLO, SRE, STA, STX, STY, TAX, TAY, TSX, TXA, TXS, TYA, USBC,
};
// clang-format on

/// The mnemonics, three or four capital letters. NOP is $EA alone; the undocumented opcodes that
/// change nothing are NOOP (of these, only NOOP abs and abs,X touch memory: they read their
/// operand), and USBC is the undocumented copy of SBC immediate.
constexpr std::array<const char*, 78> cpu6502_mnemonics = {
    "ADC", "AND", "ANC", "ANE", "ARR",  "ASL", "ASR", "BCC", "BCS", "BEQ", "BIT", "BMI", "BNE",
    "BPL", "BRK", "BVC", "BVS", "CLC",  "CLD", "CLI", "CLV", "CMP", "CPX", "CPY", "DCP", "DEC",
    "DEX", "DEY", "EOR", "INC", "INX",  "INY", "ISB", "JAM", "JMP", "JSR", "LAS", "LAX", "LDA",
    "LDX", "LDY", "LSR", "LXA", "NOOP", "NOP", "ORA", "PHA", "PHP", "PLA", "PLP", "RLA", "ROL",
    "ROR", "RRA", "RTI", "RTS", "SAX",  "SBC", "SBX", "SEC", "SED", "SEI", "SHA", "SHS", "SHX",
    "SHY", "SLO", "SRE", "STA", "STX",  "STY", "TAX", "TAY", "TSX", "TXA", "TXS", "TYA", "USBC",
};

static_assert(cpu6502_mnemonics.size() == static_cast<size_t>(cpu6502_op_t::USBC) + 1,
              "a mnemonic for every operation");

constexpr const char* cpu6502_mnemonic(cpu6502_op_t op) {
    return cpu6502_mnemonics[static_cast<size_t>(op)];
}

/// The addressing modes, numbered as the monitor knows them.
enum addr_mode_t : uint8_t {
    ADDR_MODE_IMPLIED,
    ADDR_MODE_ACCUMULATOR,
    ADDR_MODE_IMMEDIATE,
    ADDR_MODE_ZERO_PAGE,
    ADDR_MODE_ZERO_PAGE_X,
    ADDR_MODE_ZERO_PAGE_Y,
    ADDR_MODE_ABSOLUTE,
    ADDR_MODE_ABSOLUTE_X,
    ADDR_MODE_ABSOLUTE_Y,
    ADDR_MODE_ABS_INDIRECT,
    ADDR_MODE_INDIRECT_X,
    ADDR_MODE_INDIRECT_Y,
    ADDR_MODE_RELATIVE,
};

struct cpu6502_opcode_t {
    cpu6502_op_t op;
    addr_mode_t mode;
};

/// The addressing modes in short, for the opcode map and the instructions that are written with
/// them.
struct cpu6502_modes_t {
    static constexpr addr_mode_t imp = ADDR_MODE_IMPLIED, acc = ADDR_MODE_ACCUMULATOR,
                                 imm = ADDR_MODE_IMMEDIATE, zp = ADDR_MODE_ZERO_PAGE,
                                 zpx = ADDR_MODE_ZERO_PAGE_X, zpy = ADDR_MODE_ZERO_PAGE_Y,
                                 abs = ADDR_MODE_ABSOLUTE, abx = ADDR_MODE_ABSOLUTE_X,
                                 aby = ADDR_MODE_ABSOLUTE_Y, ind = ADDR_MODE_ABS_INDIRECT,
                                 izx = ADDR_MODE_INDIRECT_X, izy = ADDR_MODE_INDIRECT_Y,
                                 rel = ADDR_MODE_RELATIVE;
};

/// Row by the high digit of the opcode, column by the low one.
struct cpu6502_opcode_map_t : cpu6502_modes_t {
    using enum cpu6502_op_t;
    // clang-format off
    static constexpr std::array<std::array<cpu6502_opcode_t, 16>, 16> rows = {{
    //   x0          x1          x2          x3          x4          x5          x6          x7          x8          x9          xA          xB           xC          xD          xE          xF
/*0x*/ {{{BRK, imp}, {ORA, izx}, {JAM, imp}, {SLO, izx}, {NOOP, zp}, {ORA, zp},  {ASL, zp},  {SLO, zp},  {PHP, imp}, {ORA, imm}, {ASL, acc}, {ANC, imm},  {NOOP, abs}, {ORA, abs}, {ASL, abs}, {SLO, abs}}},
/*1x*/ {{{BPL, rel}, {ORA, izy}, {JAM, imp}, {SLO, izy}, {NOOP, zpx}, {ORA, zpx}, {ASL, zpx}, {SLO, zpx}, {CLC, imp}, {ORA, aby}, {NOOP, imp}, {SLO, aby}, {NOOP, abx}, {ORA, abx}, {ASL, abx}, {SLO, abx}}},
/*2x*/ {{{JSR, abs}, {AND, izx}, {JAM, imp}, {RLA, izx}, {BIT, zp},  {AND, zp},  {ROL, zp},  {RLA, zp},  {PLP, imp}, {AND, imm}, {ROL, acc}, {ANC, imm},  {BIT, abs},  {AND, abs}, {ROL, abs}, {RLA, abs}}},
/*3x*/ {{{BMI, rel}, {AND, izy}, {JAM, imp}, {RLA, izy}, {NOOP, zpx}, {AND, zpx}, {ROL, zpx}, {RLA, zpx}, {SEC, imp}, {AND, aby}, {NOOP, imp}, {RLA, aby}, {NOOP, abx}, {AND, abx}, {ROL, abx}, {RLA, abx}}},
/*4x*/ {{{RTI, imp}, {EOR, izx}, {JAM, imp}, {SRE, izx}, {NOOP, zp}, {EOR, zp},  {LSR, zp},  {SRE, zp},  {PHA, imp}, {EOR, imm}, {LSR, acc}, {ASR, imm},  {JMP, abs},  {EOR, abs}, {LSR, abs}, {SRE, abs}}},
/*5x*/ {{{BVC, rel}, {EOR, izy}, {JAM, imp}, {SRE, izy}, {NOOP, zpx}, {EOR, zpx}, {LSR, zpx}, {SRE, zpx}, {CLI, imp}, {EOR, aby}, {NOOP, imp}, {SRE, aby}, {NOOP, abx}, {EOR, abx}, {LSR, abx}, {SRE, abx}}},
/*6x*/ {{{RTS, imp}, {ADC, izx}, {JAM, imp}, {RRA, izx}, {NOOP, zp}, {ADC, zp},  {ROR, zp},  {RRA, zp},  {PLA, imp}, {ADC, imm}, {ROR, acc}, {ARR, imm},  {JMP, ind},  {ADC, abs}, {ROR, abs}, {RRA, abs}}},
/*7x*/ {{{BVS, rel}, {ADC, izy}, {JAM, imp}, {RRA, izy}, {NOOP, zpx}, {ADC, zpx}, {ROR, zpx}, {RRA, zpx}, {SEI, imp}, {ADC, aby}, {NOOP, imp}, {RRA, aby}, {NOOP, abx}, {ADC, abx}, {ROR, abx}, {RRA, abx}}},
/*8x*/ {{{NOOP, imm}, {STA, izx}, {NOOP, imm}, {SAX, izx}, {STY, zp}, {STA, zp},  {STX, zp},  {SAX, zp},  {DEY, imp}, {NOOP, imm}, {TXA, imp}, {ANE, imm}, {STY, abs},  {STA, abs}, {STX, abs}, {SAX, abs}}},
/*9x*/ {{{BCC, rel}, {STA, izy}, {JAM, imp}, {SHA, izy}, {STY, zpx}, {STA, zpx}, {STX, zpy}, {SAX, zpy}, {TYA, imp}, {STA, aby}, {TXS, imp}, {SHS, aby},  {SHY, abx},  {STA, abx}, {SHX, aby}, {SHA, aby}}},
/*Ax*/ {{{LDY, imm}, {LDA, izx}, {LDX, imm}, {LAX, izx}, {LDY, zp},  {LDA, zp},  {LDX, zp},  {LAX, zp},  {TAY, imp}, {LDA, imm}, {TAX, imp}, {LXA, imm},  {LDY, abs},  {LDA, abs}, {LDX, abs}, {LAX, abs}}},
/*Bx*/ {{{BCS, rel}, {LDA, izy}, {JAM, imp}, {LAX, izy}, {LDY, zpx}, {LDA, zpx}, {LDX, zpy}, {LAX, zpy}, {CLV, imp}, {LDA, aby}, {TSX, imp}, {LAS, aby},  {LDY, abx},  {LDA, abx}, {LDX, aby}, {LAX, aby}}},
/*Cx*/ {{{CPY, imm}, {CMP, izx}, {NOOP, imm}, {DCP, izx}, {CPY, zp}, {CMP, zp},  {DEC, zp},  {DCP, zp},  {INY, imp}, {CMP, imm}, {DEX, imp}, {SBX, imm},  {CPY, abs},  {CMP, abs}, {DEC, abs}, {DCP, abs}}},
/*Dx*/ {{{BNE, rel}, {CMP, izy}, {JAM, imp}, {DCP, izy}, {NOOP, zpx}, {CMP, zpx}, {DEC, zpx}, {DCP, zpx}, {CLD, imp}, {CMP, aby}, {NOOP, imp}, {DCP, aby}, {NOOP, abx}, {CMP, abx}, {DEC, abx}, {DCP, abx}}},
/*Ex*/ {{{CPX, imm}, {SBC, izx}, {NOOP, imm}, {ISB, izx}, {CPX, zp}, {SBC, zp},  {INC, zp},  {ISB, zp},  {INX, imp}, {SBC, imm}, {NOP, imp},  {USBC, imm}, {CPX, abs},  {SBC, abs}, {INC, abs}, {ISB, abs}}},
/*Fx*/ {{{BEQ, rel}, {SBC, izy}, {JAM, imp}, {ISB, izy}, {NOOP, zpx}, {SBC, zpx}, {INC, zpx}, {ISB, zpx}, {SED, imp}, {SBC, aby}, {NOOP, imp}, {ISB, aby}, {NOOP, abx}, {SBC, abx}, {INC, abx}, {ISB, abx}}},
    }};
    // clang-format on
};

constexpr cpu6502_opcode_t cpu6502_decode(uint8_t opcode) {
    return cpu6502_opcode_map_t::rows[opcode >> 4][opcode & 0x0F];
}

/// What SLO, RLA, SRE, RRA, DCP and ISB do with the modified value; NOP for the others.
constexpr cpu6502_op_t cpu6502_operation_after(cpu6502_op_t op) {
    using enum cpu6502_op_t;
    switch (op) {
    case SLO: return ORA;
    case RLA: return AND;
    case SRE: return EOR;
    case RRA: return ADC;
    case DCP: return CMP;
    case ISB: return SBC;
    default: return NOP;
    }
}

/// The operations that read, modify and write their operand (A, for the shifts in their
/// accumulator mode).
constexpr bool cpu6502_modifies(cpu6502_op_t op) {
    using enum cpu6502_op_t;
    return op == ASL || op == ROL || op == LSR || op == ROR || op == INC || op == DEC ||
           cpu6502_operation_after(op) != NOP;
}

/// The operations that write their operand without reading it.
constexpr bool cpu6502_stores(cpu6502_op_t op) {
    using enum cpu6502_op_t;
    return op == STA || op == STX || op == STY || op == SAX || op == SHA || op == SHX ||
           op == SHY || op == SHS;
}

/// How long the instructions of an addressing mode are, and in which of their cycles they reach
/// their operand, for each kind of use: read, store, or read-modify-write. The clock at a read
/// through the page tables is the cycle of that read; at a store it is the end of the
/// instruction. Reads of the zero page, the stack and the pointers of the indirect modes go
/// straight to RAM and have no cycle of their own.
struct cpu6502_mode_timing_t {
    uint16_t length; ///< In bytes, the opcode's own included.
    /// The cycle in which a load reads through the page tables, before the carry of an index has
    /// been added; a page crossing reads again one cycle later.
    clk_t read;
    /// The cycles of a load, without a page crossing, which adds one; in the modes without an
    /// operand in memory, those of the instruction.
    clk_t load;
    clk_t store;  ///< The cycles of a store.
    clk_t modify; ///< The cycles of a read-modify-write, whose store comes at their end.
    /// An indexed write cannot be taken back, so it always waits for the carry, and reads the
    /// uncorrected address meanwhile, in this cycle. A read-modify-write reads the operand in the
    /// next.
    clk_t dummy_read;
};

constexpr cpu6502_mode_timing_t timing_implied = {.length = 1, .load = 2};
constexpr cpu6502_mode_timing_t timing_accumulator = {.length = 1, .load = 2};
constexpr cpu6502_mode_timing_t timing_immediate = {.length = 2, .load = 2};
constexpr cpu6502_mode_timing_t timing_zero_page = {
    .length = 2, .load = 3, .store = 3, .modify = 5};
/// DEC and DCP are the zero-page instructions that read through the page tables, in cycle 2.
constexpr cpu6502_mode_timing_t timing_zero_page_x = {
    .length = 2, .read = 2, .load = 4, .store = 4, .modify = 6};
constexpr cpu6502_mode_timing_t timing_zero_page_y = {.length = 2, .load = 4, .store = 4};
constexpr cpu6502_mode_timing_t timing_absolute = {
    .length = 3, .read = 3, .load = 4, .store = 4, .modify = 6};
constexpr cpu6502_mode_timing_t timing_absolute_x = {
    .length = 3, .read = 3, .load = 4, .store = 5, .modify = 7, .dummy_read = 3};
constexpr cpu6502_mode_timing_t timing_absolute_y = timing_absolute_x;
/// JMP reads both bytes of its pointer in cycle 3.
constexpr cpu6502_mode_timing_t timing_abs_indirect = {.length = 3, .read = 3, .load = 5};
/// The indirect modes read as soon as the two bytes of the instruction are in, and count the
/// cycles of their pointer afterwards.
constexpr cpu6502_mode_timing_t timing_indirect_x = {
    .length = 2, .read = 2, .load = 6, .store = 6, .modify = 8};
constexpr cpu6502_mode_timing_t timing_indirect_y = {
    .length = 2, .read = 2, .load = 5, .store = 6, .modify = 8, .dummy_read = 5};
/// A branch not taken; taken, it costs one cycle more, or two into another page.
constexpr cpu6502_mode_timing_t timing_relative = {.length = 2, .load = 2};

constexpr const cpu6502_mode_timing_t& cpu6502_timing(addr_mode_t mode) {
    constexpr std::array<const cpu6502_mode_timing_t*, 13> timings = {
        &timing_implied,     &timing_accumulator,  &timing_immediate,  &timing_zero_page,
        &timing_zero_page_x, &timing_zero_page_y,  &timing_absolute,   &timing_absolute_x,
        &timing_absolute_y,  &timing_abs_indirect, &timing_indirect_x, &timing_indirect_y,
        &timing_relative,
    };
    static_assert(timings.size() == ADDR_MODE_RELATIVE + 1, "a timing for every mode");
    // Checked: the monitor asks with modes of its own tables.
    return *timings.at(mode);
}
