// All 256 opcodes against a model that knows only their mnemonics and addressing modes, as the
// chip's opcode matrix gives them.

#include "core/recording_bus.h"
#include "machine/maincpu.h"
#include "support/assemble.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <random>
#include <set>
#include <sstream>

namespace {

// How an operation uses its operand, which decides its accesses, its write cycles and its column
// in the timing table.
enum class kind_t { read, store, modify };

struct opcode_t {
    uint8_t code;
    std::string name;
    std::string mode;

    // Finds the name anywhere in the list, so SBC is also found in a list that names only USBC.
    // The spaces keep a match from spanning two names.
    bool is_one_of(std::string_view names) const { return names.find(name) != names.npos; }
    bool moves_pc() const { return mode == "rel" || is_one_of("BRK JSR JMP RTS RTI JAM"); }
    // Immediate operands count as memory here, while the stack instructions, whose mode is
    // implied, do not.
    bool addresses_memory() const { return !moves_pc() && mode != "imp" && mode != "acc"; }

    /// In bytes, the opcode's own included.
    int length() const {
        // Has to come first, since "acc" also begins with the 'a' of the three-byte absolute
        // modes.
        if (mode == "imp" || mode == "acc")
            return 1;
        return mode.starts_with('a') || mode == "ind" ? 3 : 2;
    }

    // Whatever neither stores nor modifies is a read, even an operation without an operand, so
    // callers ask addresses_memory first. ASL on the accumulator is a modification that writes
    // nothing to memory.
    kind_t kind() const {
        if (is_one_of("STA STX STY SAX SHA SHX SHY SHS"))
            return kind_t::store;
        return is_one_of("ASL ROL LSR ROR INC DEC SLO RLA SRE RRA DCP ISB") ? kind_t::modify
                                                                            : kind_t::read;
    }

    /// A store writes its operand once; a read-modify-write writes back the value it read before
    /// the new one.
    int operand_writes() const {
        if (!addresses_memory())
            return 0;
        return kind() == kind_t::store ? 1 : kind() == kind_t::modify ? 2 : 0;
    }
};

/// The opcode matrix of the NMOS 6502, documented and undocumented, row by the high digit of the
/// opcode and column by the low one: each cell a mnemonic, and its addressing mode unless that is
/// implied. It is the tests' own, so that a wrong cell in the processor's map shows.
// clang-format off
constexpr std::array<std::string_view, 16> matrix = {
    //      x0       x1      x2       x3      x4       x5      x6      x7      x8  x9       xA      xB       xC       xD      xE      xF
    /*0x*/ "BRK      ORA izx JAM      SLO izx NOOP zp  ORA zp  ASL zp  SLO zp  PHP ORA imm  ASL acc ANC imm  NOOP abs ORA abs ASL abs SLO abs",
    /*1x*/ "BPL rel  ORA izy JAM      SLO izy NOOP zpx ORA zpx ASL zpx SLO zpx CLC ORA aby  NOOP    SLO aby  NOOP abx ORA abx ASL abx SLO abx",
    /*2x*/ "JSR abs  AND izx JAM      RLA izx BIT zp   AND zp  ROL zp  RLA zp  PLP AND imm  ROL acc ANC imm  BIT abs  AND abs ROL abs RLA abs",
    /*3x*/ "BMI rel  AND izy JAM      RLA izy NOOP zpx AND zpx ROL zpx RLA zpx SEC AND aby  NOOP    RLA aby  NOOP abx AND abx ROL abx RLA abx",
    /*4x*/ "RTI      EOR izx JAM      SRE izx NOOP zp  EOR zp  LSR zp  SRE zp  PHA EOR imm  LSR acc ASR imm  JMP abs  EOR abs LSR abs SRE abs",
    /*5x*/ "BVC rel  EOR izy JAM      SRE izy NOOP zpx EOR zpx LSR zpx SRE zpx CLI EOR aby  NOOP    SRE aby  NOOP abx EOR abx LSR abx SRE abx",
    /*6x*/ "RTS      ADC izx JAM      RRA izx NOOP zp  ADC zp  ROR zp  RRA zp  PLA ADC imm  ROR acc ARR imm  JMP ind  ADC abs ROR abs RRA abs",
    /*7x*/ "BVS rel  ADC izy JAM      RRA izy NOOP zpx ADC zpx ROR zpx RRA zpx SEI ADC aby  NOOP    RRA aby  NOOP abx ADC abx ROR abx RRA abx",
    /*8x*/ "NOOP imm STA izx NOOP imm SAX izx STY zp   STA zp  STX zp  SAX zp  DEY NOOP imm TXA     ANE imm  STY abs  STA abs STX abs SAX abs",
    /*9x*/ "BCC rel  STA izy JAM      SHA izy STY zpx  STA zpx STX zpy SAX zpy TYA STA aby  TXS     SHS aby  SHY abx  STA abx SHX aby SHA aby",
    /*Ax*/ "LDY imm  LDA izx LDX imm  LAX izx LDY zp   LDA zp  LDX zp  LAX zp  TAY LDA imm  TAX     LXA imm  LDY abs  LDA abs LDX abs LAX abs",
    /*Bx*/ "BCS rel  LDA izy JAM      LAX izy LDY zpx  LDA zpx LDX zpy LAX zpy CLV LDA aby  TSX     LAS aby  LDY abx  LDA abx LDX aby LAX aby",
    /*Cx*/ "CPY imm  CMP izx NOOP imm DCP izx CPY zp   CMP zp  DEC zp  DCP zp  INY CMP imm  DEX     SBX imm  CPY abs  CMP abs DEC abs DCP abs",
    /*Dx*/ "BNE rel  CMP izy JAM      DCP izy NOOP zpx CMP zpx DEC zpx DCP zpx CLD CMP aby  NOOP    DCP aby  NOOP abx CMP abx DEC abx DCP abx",
    /*Ex*/ "CPX imm  SBC izx NOOP imm ISB izx CPX zp   SBC zp  INC zp  ISB zp  INX SBC imm  NOP     USBC imm CPX abs  SBC abs INC abs ISB abs",
    /*Fx*/ "BEQ rel  SBC izy JAM      ISB izy NOOP zpx SBC zpx INC zpx ISB zpx SED SBC aby  NOOP    ISB aby  NOOP abx SBC abx INC abx ISB abx",
};
// clang-format on

std::vector<opcode_t> all_opcodes() {
    // An opcode's number is its position: each upper-case word opens the next one as implied, and
    // a lower-case word after it corrects the mode. In the first row "BRK ORA izx" gives 0x00
    // implied and 0x01 izx. A mnemonic too many or too few shifts all the codes behind it.
    std::vector<opcode_t> opcodes;
    for (const std::string_view row : matrix) {
        std::istringstream cells{std::string(row)};
        for (std::string word; cells >> word;) {
            if (std::islower(word[0]) != 0)
                opcodes.back().mode = word;
            else
                opcodes.push_back({u8(opcodes.size()), word, "imp"});
        }
    }
    return opcodes;
}

/// The mode that the bits aaabbbcc of an opcode give: bbb chooses it, and cc and a few opcodes
/// refine it.
std::string mode_of_bits(int code) {
    // For 0xB6, which is 101 101 10, the operation is 5, bbb is 5 and the group is 2. That makes
    // by_y true and the mode "zpy", as the matrix has it for LDX.
    const int operation = code >> 5;
    const int group = code & 3;
    // Y takes the place of X as the index in the operations on X, STX and LDX, and in SAX and LAX
    // beside them.
    const bool by_y = group >= 2 && (operation == 4 || operation == 5);
    switch (code >> 2 & 7) {
    // JSR is the exception among the low operations, which are otherwise implied here; from
    // operation 4 on the column holds immediates.
    case 0: return group % 2 != 0 ? "izx" : code == 0x20 ? "abs" : operation >= 4 ? "imm" : "imp";
    case 1: return "zp";
    case 2: return group % 2 != 0 ? "imm" : group == 2 && operation < 4 ? "acc" : "imp";
    case 3: return code == 0x6C ? "ind" : "abs";
    case 4: return group == 0 ? "rel" : group == 2 ? "imp" : "izy";
    case 5: return by_y ? "zpy" : "zpx";
    case 6: return group % 2 != 0 ? "aby" : "imp";
    default: return by_y ? "aby" : "abx";
    }
}

TEST(Cpu6502, TheMatrixFollowsTheBitsOfTheOpcodes) {
    const std::vector<opcode_t> opcodes = all_opcodes();
    ASSERT_EQ(opcodes.size(), 256);
    for (const opcode_t& opcode : opcodes)
        EXPECT_EQ(opcode.mode, mode_of_bits(opcode.code))
            << opcode.name << util_format(" $%02X", opcode.code);
}

/// The operand of each mode as an assembler writes it, for the bytes $34 $12 at its address.
const std::map<std::string, std::string> operand_text = {
    {"imp", ""},         {"acc", ""},         {"imm", " #$34"},    {"zp", " $34"},
    {"zpx", " $34,X"},   {"zpy", " $34,Y"},   {"abs", " $1234"},   {"abx", " $1234,X"},
    {"aby", " $1234,Y"}, {"ind", " ($1234)"}, {"izx", " ($34,X)"}, {"izy", " ($34),Y"},
    {"rel", " .+$36"},
};

TEST(Cpu6502, DasmAssemblesTheMatrixToItsOpcodes) {
    // dasm knows neither JAM nor USBC, and writes NOOP with an operand as NOP. Of the cells that
    // read alike, it assembles the first.
    std::string source;
    std::set<std::string> texts;
    std::vector<opcode_t> checked;
    for (const opcode_t& opcode : all_opcodes()) {
        const std::string name = opcode.name == "NOOP" ? "NOP" : opcode.name;
        const std::string text = name + operand_text.at(opcode.mode);
        const bool unknown = opcode.name == "JAM" || opcode.name == "USBC";
        // A text is entered only if the tests before it let the opcode pass. An implied NOOP
        // therefore does not claim "NOP", which belongs to 0xEA further down. Of the NOOPs in the
        // zero page 0x04 stays, and 0x44 and 0x64 are dropped.
        if (unknown || (opcode.name == "NOOP" && opcode.mode == "imp") ||
            !texts.insert(text).second)
            continue;
        // Each instruction gets a label named after its opcode, by which its bytes are found
        // again.
        source += util_format("op%02X:\n %s\n", opcode.code, text.c_str());
        checked.push_back(opcode);
    }
    // All but 12 JAM, USBC, the 6 implied NOOP, 16 NOOP in a mode that an earlier one has, and the
    // second ANC.
    EXPECT_EQ(checked.size(), 220);

    const program_t program = assemble(source);
    for (const opcode_t& opcode : checked) {
        const size_t at = program.symbols.at(util_format("op%02X", opcode.code)) - program.origin;
        ASSERT_LE(at + opcode.length(), program.code.size());
        // The operand bytes are low byte first, as in $1234, cut to the length of the instruction.
        // The branch to .+$36 also gives 0x34, as its distance counts from the end of its two
        // bytes.
        bytes_t expected = {opcode.code, 0x34, 0x12};
        expected.resize(opcode.length());
        const auto start = program.code.begin() + static_cast<ptrdiff_t>(at);
        EXPECT_EQ(bytes_t(start, start + opcode.length()), expected)
            << opcode.name << ' ' << opcode.mode;
    }
}

TEST(Cpu6502, TheProcessorsOpcodeMapIsTheMatrix) {
    // The modes in the order of their numbers.
    constexpr std::array<const char*, 13> modes = {"imp", "acc", "imm", "zp",  "zpx", "zpy", "abs",
                                                   "abx", "aby", "ind", "izx", "izy", "rel"};
    for (const opcode_t& opcode : all_opcodes()) {
        const cpu6502_opcode_t decoded = cpu6502_decode(opcode.code);
        EXPECT_EQ(util_format("%s %s", cpu6502_mnemonic(decoded.op), modes.at(decoded.mode)),
                  opcode.name + ' ' + opcode.mode)
            << util_format("$%02X", opcode.code);
    }
}

// ---- The model ----

/// The registers, with every flag on its own, and the operand.
struct model_t {
    // Plain integers, so that sums and borrows can leave the byte until nz masks them. The order
    // matters to the initializers in run_on_cpu and the tests. `operand` is the byte in memory or
    // on the stack, before the operation and after it.
    int a, x, y, sp, operand;
    bool n, v, d, i, z, c;

    bool operator==(const model_t&) const = default;

    // Bit 5 always reads as one. Bit 4 is no flag of the processor and is left out; PHP adds it to
    // what it pushes.
    int status() const { return n << 7 | v << 6 | 0x20 | d << 3 | i << 2 | z << 1 | int{c}; }

    void set_status(int status) {
        n = status & 0x80, v = status & 0x40, d = status & 8, i = status & 4;
        z = status & 2, c = status & 1;
    }

    // Masks first, so -1 becomes 0xFF with N set, and 0x100 becomes 0 with Z set.
    int nz(int value) {
        value &= 0xFF;
        n = value >= 0x80, z = value == 0;
        return value;
    }

    // Carry means that nothing was borrowed: 0x10 against 0x20 clears it and leaves 0xF0. The
    // difference is returned for SBX, which keeps it.
    int compare(int value) {
        c = value >= operand;
        return nz(value - operand);
    }

    // `in` is a copy, so a rotation can pass the carry that the first statement then overwrites.
    void shift_left(bool in) {
        c = operand >= 0x80;
        operand = nz(operand * 2 + in);
    }

    void shift_right(bool in) {
        c = operand % 2;
        operand = nz(operand / 2 + in * 0x80);
    }

    /// The chip's adder, one digit after the other, with a decimal corrector behind each.
    void add(bool subtract) {
        // Subtraction adds the complement, with the carry as "no borrow". Decimal 0x19 + 0x28: the
        // low digits give 17, above 9, so they carry and become 7; the high digits give 1 + 2 + 1
        // = 4, and the result is 0x47.
        const int b = subtract ? 0xFF - operand : operand;
        const int largest_digit = d && !subtract ? 9 : 15;
        const auto signed_digit = [](int digit) { return digit < 8 ? digit : digit - 16; };
        const auto corrected = [&](int digit, bool carry) {
            // In decimal mode an addition corrects a digit that carried by 6, a subtraction one
            // that borrowed by 10, which is -6 within a digit. For 0x20 - 0x01 with carry set, the
            // low digit is 15 without a carry, and 15 + 10 leaves 9: the result is 0x19.
            return (digit + (d && carry != subtract ? (subtract ? 10 : 6) : 0)) % 16;
        };
        const int low = a % 16 + b % 16 + c;
        const bool half_carry = low > largest_digit;
        const int high = a / 16 + b / 16 + half_carry;
        const int signed_high = signed_digit(a / 16) + signed_digit(b / 16) + half_carry;
        // Z comes from the binary sum even in decimal mode. It needs the old carry and
        // accumulator, so it must be set before the last two statements change them.
        z = (a + b + c) % 256 == 0;
        // N and V look at the high digit after the carry from below but before its own correction.
        n = high & 8;
        v = signed_high < -8 || signed_high > 7;
        c = high > largest_digit;
        a = corrected(high, c) * 16 + corrected(low, half_carry);
    }

    /// The correctors see the digits before the rotation, and act on a 5 or more.
    void arr() {
        // In decimal mode, 0x55 with carry clear rotates to 0x2A. Both digits were 5 or more, so
        // each gets 6 without carrying into the other, which gives 0x80 and a set carry. N and Z
        // stay those of 0x2A.
        const int before = a & operand;
        a = nz(before / 2 + c * 0x80);
        // Compares the two top bits from before the rotation, which lie in bits 6 and 5 after it.
        v = (before >> 7) != (before >> 6 & 1);
        c = before / 16 >= (d ? 5 : 8);
        if (d)
            a = (a / 16 + (c ? 6 : 0)) % 16 * 16 + (a + (before % 16 >= 5 ? 6 : 0)) % 16;
    }
};

// GoogleTest finds this by its name and its argument's namespace, and prints failed comparisons
// with it.
void PrintTo(const model_t& m, std::ostream* out) {
    *out << util_format("A=%02X X=%02X Y=%02X SP=%02X P=%02X operand=%02X", m.a, m.x, m.y, m.sp,
                        m.status(), m.operand);
}

/// Where the operands of all modes but the zero page's lie.
constexpr uint16_t far_target = 0x5A80;
// The high byte of far_target plus one, which SHA, SHX, SHY and SHS AND into what they store. The
// two constants have to change together.
constexpr int high_plus_one = 0x5B;

// Each entry turns the state before an instruction into the one after it. Within an entry the
// order counts: RRA rotates first and then adds the rotated operand with the carry that fell out.
// A push leaves its byte in `operand`, a pull takes it from there. Instructions that move the
// program counter have no entry, and looking one up would throw, so the tests pass them over.
const std::map<std::string, void (*)(model_t&)> operations = {
    {"LDA", [](model_t& m) { m.a = m.nz(m.operand); }},
    {"LDX", [](model_t& m) { m.x = m.nz(m.operand); }},
    {"LDY", [](model_t& m) { m.y = m.nz(m.operand); }},
    {"LAX", [](model_t& m) { m.a = m.x = m.nz(m.operand); }},
    {"LAS", [](model_t& m) { m.a = m.x = m.sp = m.nz(m.operand & m.sp); }},
    {"STA", [](model_t& m) { m.operand = m.a; }},
    {"STX", [](model_t& m) { m.operand = m.x; }},
    {"STY", [](model_t& m) { m.operand = m.y; }},
    {"SAX", [](model_t& m) { m.operand = m.a & m.x; }},
    {"SHA", [](model_t& m) { m.operand = m.a & m.x & high_plus_one; }},
    {"SHX", [](model_t& m) { m.operand = m.x & high_plus_one; }},
    {"SHY", [](model_t& m) { m.operand = m.y & high_plus_one; }},
    {"SHS", [](model_t& m) { m.sp = m.a & m.x, m.operand = m.sp & high_plus_one; }},
    {"TAX", [](model_t& m) { m.x = m.nz(m.a); }},
    {"TAY", [](model_t& m) { m.y = m.nz(m.a); }},
    {"TXA", [](model_t& m) { m.a = m.nz(m.x); }},
    {"TYA", [](model_t& m) { m.a = m.nz(m.y); }},
    {"TSX", [](model_t& m) { m.x = m.nz(m.sp); }},
    {"TXS", [](model_t& m) { m.sp = m.x; }},
    {"PHA", [](model_t& m) { m.operand = m.a, m.sp = (m.sp + 255) % 256; }},
    {"PHP", [](model_t& m) { m.operand = m.status() | 0x10, m.sp = (m.sp + 255) % 256; }},
    {"PLA", [](model_t& m) { m.a = m.nz(m.operand), m.sp = (m.sp + 1) % 256; }},
    {"PLP", [](model_t& m) { m.set_status(m.operand), m.sp = (m.sp + 1) % 256; }},
    {"ORA", [](model_t& m) { m.a = m.nz(m.a | m.operand); }},
    {"AND", [](model_t& m) { m.a = m.nz(m.a & m.operand); }},
    {"EOR", [](model_t& m) { m.a = m.nz(m.a ^ m.operand); }},
    {"ADC", [](model_t& m) { m.add(false); }},
    {"SBC", [](model_t& m) { m.add(true); }},
    {"USBC", [](model_t& m) { m.add(true); }},
    {"ARR", [](model_t& m) { m.arr(); }},
    {"CMP", [](model_t& m) { m.compare(m.a); }},
    {"CPX", [](model_t& m) { m.compare(m.x); }},
    {"CPY", [](model_t& m) { m.compare(m.y); }},
    {"SBX", [](model_t& m) { m.x = m.compare(m.a & m.x); }},
    {"BIT", [](model_t& m) { m.nz(m.operand), m.v = m.operand & 0x40, m.z = !(m.a & m.operand); }},
    {"ANC", [](model_t& m) { m.a = m.nz(m.a & m.operand), m.c = m.n; }},
    {"ASR", [](model_t& m) { m.c = m.a & m.operand & 1, m.a = m.nz((m.a & m.operand) / 2); }},
    {"ANE", [](model_t& m) { m.a = m.nz((m.a | 0xEE) & m.x & m.operand); }},
    {"LXA", [](model_t& m) { m.a = m.x = m.nz((m.a | 0xEE) & m.operand); }},
    {"ASL", [](model_t& m) { m.shift_left(false); }},
    {"ROL", [](model_t& m) { m.shift_left(m.c); }},
    {"LSR", [](model_t& m) { m.shift_right(false); }},
    {"ROR", [](model_t& m) { m.shift_right(m.c); }},
    {"INC", [](model_t& m) { m.operand = m.nz(m.operand + 1); }},
    {"DEC", [](model_t& m) { m.operand = m.nz(m.operand - 1); }},
    {"SLO", [](model_t& m) { m.shift_left(false), m.a = m.nz(m.a | m.operand); }},
    {"RLA", [](model_t& m) { m.shift_left(m.c), m.a = m.nz(m.a & m.operand); }},
    {"SRE", [](model_t& m) { m.shift_right(false), m.a = m.nz(m.a ^ m.operand); }},
    {"RRA", [](model_t& m) { m.shift_right(m.c), m.add(false); }},
    {"DCP", [](model_t& m) { m.operand = m.nz(m.operand - 1), m.compare(m.a); }},
    {"ISB", [](model_t& m) { m.operand = m.nz(m.operand + 1), m.add(true); }},
    {"INX", [](model_t& m) { m.x = m.nz(m.x + 1); }},
    {"INY", [](model_t& m) { m.y = m.nz(m.y + 1); }},
    {"DEX", [](model_t& m) { m.x = m.nz(m.x - 1); }},
    {"DEY", [](model_t& m) { m.y = m.nz(m.y - 1); }},
    {"CLC", [](model_t& m) { m.c = false; }},
    {"SEC", [](model_t& m) { m.c = true; }},
    {"CLI", [](model_t& m) { m.i = false; }},
    {"SEI", [](model_t& m) { m.i = true; }},
    {"CLD", [](model_t& m) { m.d = false; }},
    {"SED", [](model_t& m) { m.d = true; }},
    {"CLV", [](model_t& m) { m.v = false; }},
    {"NOP", [](model_t&) {}},
    {"NOOP", [](model_t&) {}},
};

// ---- The processor ----

constexpr uint16_t code_start = 0x0800;

/// Writes the instruction so that its mode leads to the operand with the registers as they are,
/// wrapping round the zero page where it can. Returns the operand's address.
uint16_t place_instruction(recorded_cpu_t& cpu, const opcode_t& opcode) {
    const std::string& mode = opcode.mode;
    const int index = mode.ends_with('x') ? cpu.regs.x : mode.ends_with('y') ? cpu.regs.y : 0;
    // The index is taken off beforehand, so the sum always lands on the target. With an index of
    // 0x81 the field is 0x59FF and the access crosses a page; up to 0x80 it does not.
    int field = far_target - index;
    int target = far_target;
    if (mode.starts_with("zp")) {
        // With an index of 0x20 the field is 0xF0, and the sum has to wrap round to 0x10.
        field = u8(0x10 - index);
        target = 0x10;
    } else if (mode.starts_with("iz")) {
        // For "izx" the index belongs to the pointer's place, so the pointer holds the target
        // itself. For "izy" the index is added afterwards, so the pointer holds the target less Y.
        const int pointer = mode == "izx" ? far_target : field;
        // The pointer straddles the end of the zero page: its high byte is at 0x00, not at 0x100.
        cpu.ram[0xFF] = lo(pointer);
        cpu.ram[0x00] = hi(pointer);
        field = mode == "izx" ? 0xFF - index : 0xFF;
    } else if (mode == "imm") {
        target = code_start + 1;
    } else if (opcode.is_one_of("PHA PHP PLA PLP")) {
        // A push writes at the stack pointer, a pull reads one above it, wrapping within the page.
        // The second letter tells PLA and PLP from PHA and PHP.
        target = 0x100 + u8(cpu.regs.sp + (opcode.name[1] == 'L'));
    }
    // Three bytes are loaded whatever the length; a shorter instruction leaves the rest unused.
    cpu.load(code_start, {opcode.code, lo(field), hi(field)});
    return u16(target);
}

model_t run_on_cpu(recorded_cpu_t& cpu, const opcode_t& opcode, model_t m) {
    // The registers come first, because place_instruction works out the addresses from them.
    cpu.regs = {.a = u8(m.a), .x = u8(m.x), .y = u8(m.y), .sp = u8(m.sp)};
    cpu.regs.set_status(u8(m.status()));
    uint8_t& operand = cpu.ram[place_instruction(cpu, opcode)];
    // Written after the code, since an immediate operand is part of it. An implied instruction has
    // its operand at far_target, which it must leave as it was.
    operand = u8(m.operand);
    cpu.step();
    m = {cpu.regs.a, cpu.regs.x, cpu.regs.y, cpu.regs.sp, operand};
    m.set_status(cpu.regs.status());
    return m;
}

model_t run_on_model(const opcode_t& opcode, model_t m) {
    // The model's shifts work on the operand, so the accumulator takes its place and is swapped
    // back afterwards. The real operand must come out unchanged.
    if (opcode.mode == "acc")
        std::swap(m.a, m.operand);
    operations.at(opcode.name)(m);
    if (opcode.mode == "acc")
        std::swap(m.a, m.operand);
    return m;
}

TEST(Cpu6502, EveryOperationGivesItsResultAndFlags) {
    recorded_cpu_t cpu;
    std::mt19937 random(6502);
    const auto byte = [&] {
        constexpr int edges[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
        // A quarter of the values are edges, where carries, signs and zeros change.
        return random() % 4 == 0 ? edges[random() % 5] : static_cast<int>(random() % 256);
    };
    for (const opcode_t& opcode : all_opcodes()) {
        // Jumps and branches get no round at all, as the model does not know them.
        for (int round = 0; round < 200 && !opcode.moves_pc(); ++round) {
            model_t m = {byte(), byte(), byte(), byte(), byte()};
            m.set_status(byte());
            ASSERT_EQ(run_on_cpu(cpu, opcode, m), run_on_model(opcode, m))
                << opcode.name << ' ' << opcode.mode << " from " << testing::PrintToString(m);
        }
    }
}

class Cpu6502Adder : public testing::TestWithParam<int> {};

TEST_P(Cpu6502Adder, AgreesWithTheModelOnAllOperandsInBothModes) {
    recorded_cpu_t cpu;
    const opcode_t opcode = all_opcodes()[GetParam()];
    // Every combination once: the accumulator in bits 0 to 7, the operand in 8 to 15, decimal mode
    // in bit 16 and carry in bit 17, together 0x40000 cases.
    for (int bits = 0; bits < 0x40000; ++bits) {
        const model_t m = {
            .a = lo(bits), .operand = hi(bits), .d = (bits & 0x10000) != 0, .c = bits >= 0x20000};
        ASSERT_EQ(run_on_cpu(cpu, opcode, m), run_on_model(opcode, m))
            << "from " << testing::PrintToString(m);
    }
}

// The immediate forms of the three operations with a decimal correction. The parameter is the
// opcode, which is also its index in all_opcodes.
INSTANTIATE_TEST_SUITE_P(AdcSbcArr, Cpu6502Adder, testing::Values(0x69, 0xE9, 0x6B));

/// The accesses and the cycles of a read, of a read across a page boundary, of a store and of a
/// modification. R is a read of the operand and D one of the address before the carry; W is a
/// store, M one with the read-modify-write flag and Z one that bypasses the page tables.
const std::map<std::string, std::array<std::string, 4>> timing_by_mode = {
    {"imm", {"2", "2"}},
    {"zp", {"3", "3", "Z3 3", "M5 5"}},
    {"zpx", {"4", "4", "Z4 4", "M6 6"}},
    {"zpy", {"4", "4", "Z4 4"}},
    {"abs", {"R3 4", "R3 4", "W4 4", "R3 M6 6"}},
    {"abx", {"R3 4", "D3 R4 5", "D3 W5 5", "D3 R4 M7 7"}},
    {"aby", {"R3 4", "D3 R4 5", "D3 W5 5", "D3 R4 M7 7"}},
    {"izx", {"R2 6", "R2 6", "W6 6", "R2 M8 8"}},
    {"izy", {"R2 5", "D2 R3 6", "D5 W6 6", "D5 R6 M8 8"}},
};

// Opcodes whose trace differs from that of their mode: the stack instructions, longer than the
// other implied ones, and three in the indexed zero page. SAX stores without the bypass, and DEC
// and DCP show the read of their operand.
const std::map<int, std::string> timing_by_opcode = {
    {0x08, "3"},    {0x48, "3"},       {0x28, "4"},       {0x68, "4"},
    {0x97, "W4 4"}, {0xD6, "R2 M6 6"}, {0xD7, "R2 M6 6"},
};

std::string expected_trace(const opcode_t& opcode, uint16_t target, bool crossing) {
    std::string timing = "2";
    // An opcode's own entry goes before that of its mode. Of the mode's columns a read takes 0 or
    // 1 by the crossing, a store 2 and a modification 3. Without either entry the two cycles of an
    // implied instruction remain.
    if (timing_by_opcode.contains(opcode.code))
        timing = timing_by_opcode.at(opcode.code);
    else if (opcode.addresses_memory())
        timing = timing_by_mode.at(opcode.mode)[opcode.kind() == kind_t::read    ? crossing
                                                : opcode.kind() == kind_t::store ? 2
                                                                                 : 3];
    std::string trace;
    for (const std::string& step : util_split(timing, ' ')) {
        // When the index crosses a page, the first access goes out before the carry reaches the
        // high byte. STA abx to 0x5A80 then reads 0x5980 in cycle 3 and writes in cycle 5:
        // "R3:5980 W5:5A80 5".
        if (step[0] == 'D')
            trace += util_format("R%c:%04X ", step[1], crossing ? target - 0x100 : target);
        else
            trace += step.size() == 2 ? util_format("%s:%04X ", step.c_str(), target) : step;
    }
    return trace;
}

TEST(Cpu6502, EveryOperandIsReachedAtItsClock) {
    for (const opcode_t& opcode : all_opcodes()) {
        for (const bool crossing : {false, true}) {
            if (opcode.moves_pc())
                continue;
            SCOPED_TRACE(opcode.name + ' ' + opcode.mode + (crossing ? " across a page" : ""));
            recorded_cpu_t cpu;
            // An index of 0x80 puts the base at 0x5A00, in the target's page, and 0x81 puts it at
            // 0x59FF, in the one before.
            cpu.regs.x = cpu.regs.y = lo(far_target) + crossing;
            const uint16_t target = place_instruction(cpu, opcode);
            EXPECT_EQ(cpu.step(), expected_trace(opcode, target, crossing));

            EXPECT_EQ(cpu.regs.pc, code_start + opcode.length());
            EXPECT_EQ(cpu.last_opcode_info & 0xFF, opcode.code);
            // The flag that marks the double write must be down again when the instruction is
            // over.
            EXPECT_EQ(cpu.rmw_flag, 0);
        }
    }
}

TEST(Cpu6502, JamsAreLeftToTheBus) {
    for (const opcode_t& opcode : all_opcodes()) {
        recorded_cpu_t cpu;
        place_instruction(cpu, opcode);
        // Holds in both directions: a JAM takes no cycle and leaves the program counter on itself,
        // and no other opcode may do that.
        EXPECT_EQ(cpu.step() == "jam 0" && cpu.regs.pc == code_start, opcode.name == "JAM");
    }
}

TEST(Cpu6502, TheWriteCyclesThatTheVicSparesAreThoseOfEachOpcode) {
    for (const opcode_t& opcode : all_opcodes()) {
        int cycles = opcode.operand_writes();
        // These push onto the stack, which operand_writes does not count: BRK the address and the
        // status, JSR the address, the other two a single byte.
        if (opcode.is_one_of("PHA PHP JSR BRK"))
            cycles = opcode.name == "BRK" ? 3 : opcode.name == "JSR" ? 2 : 1;
        EXPECT_EQ(maincpu_num_write_cycles[opcode.code], cycles) << int{opcode.code};
    }
}

TEST(Cpu6502, TheSoPinIsAskedAndClearedByTheInstructionsThatUseV) {
    for (const opcode_t& opcode : all_opcodes()) {
        recorded_cpu_t cpu;
        place_instruction(cpu, opcode);
        cpu.step();
        // The counts must be exactly 1 or 0, so an instruction that asks twice fails as well.
        EXPECT_EQ(cpu.overflow_tests, opcode.is_one_of("PHP BVC BVS")) << int{opcode.code};
        // PLP and RTI also load V, but are expected not to clear the pin's overflow.
        EXPECT_EQ(cpu.overflow_clears, opcode.is_one_of("ADC SBC USBC RRA ISB ARR BIT CLV"))
            << int{opcode.code};
    }
}

} // namespace
