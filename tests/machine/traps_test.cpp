// Kernal traps, seen from programs that call the trapped routine.

#include "machine/rom.h"
#include "machine/traps.h"
#include "services/cmdline.h"
#include "services/resources.h"
#include "support/build_paths.h"
#include "support/test_machine.h"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;

// In the test kernal READST is a JMP, and $EDAB an RTS.
constexpr uint16_t readst = 0xFFB7;
constexpr uint16_t an_rts = 0xEDAB;
constexpr uint8_t jmp = 0x4C;

struct Traps : testing::Test {
    // The check bytes stay empty here, because they depend on the ROM that boot() loads.
    trap_t trap = {"Answer", readst, an_rts, {}, [] { maincpu_regs.a = 42; }};

    // Has to run before traps_add(): the check bytes are the JMP opcode and the two operand bytes
    // found in the booted ROM, and a mismatch keeps the trap out.
    void boot(const std::vector<std::string>& options = {}) {
        test_machine_boot(options);
        trap.check = {jmp, rom_read(readst + 1), rom_read(readst + 2)};
    }

    // A served trap sets A to 42 and resumes at an_rts, whose RTS returns to the caller of READST.
    static bool trapped() {
        test_machine_call("jmp READST");
        return maincpu_regs.a == 42;
    }

    /// Executes the byte at the trap's address, and says whether it acted as a plain BRK.
    static bool breaks() {
        maincpu_regs.pc = readst;
        const uint8_t sp = maincpu_regs.sp;
        maincpu_run(1);
        // A BRK pushes the program counter and the status, three bytes in all. The cast lets the
        // stack pointer wrap, so that 1 becomes 0xFE.
        return maincpu_regs.sp == static_cast<uint8_t>(sp - 3);
    }
};

TEST_F(Traps, ATrapTakesSevenCyclesAndPushesNothing) {
    boot();
    traps_add(trap);
    const clk_t before = maincpu_clk;
    EXPECT_FALSE(breaks());
    EXPECT_EQ(maincpu_clk - before, 7U);
    EXPECT_EQ(maincpu_regs.pc, an_rts);
    EXPECT_EQ(maincpu_regs.a, 42);

    EXPECT_TRUE(traps_remove(trap));
    EXPECT_FALSE(trapped());
    EXPECT_FALSE(traps_remove(trap));
    EXPECT_THAT(log_text(), HasSubstr("Traps: Error: Trap `Answer' not found."));
}

TEST_F(Traps, TheyFollowTheSettingAndMoveIntoANewKernal) {
    boot({"-virtualdev"});
    traps_add(trap);
    EXPECT_FALSE(trapped());

    // Any value but 0 is stored as 1, and switching on installs the trap that was added while the
    // setting was off.
    resources_set_value("VirtualDevices", 2);
    EXPECT_EQ(resources_get_int("VirtualDevices"), 1);
    EXPECT_TRUE(trapped());

    resources_set_value("KernalName", write_file("copy", read_file(test_rom("kernal"))));
    EXPECT_TRUE(trapped());
    // A kernal that cannot be loaded must leave the present one in place, with its trap.
    resources_set_value("KernalName", "absent");
    EXPECT_TRUE(trapped());

    // Switching off puts the original bytes back, so the ROM equals its file again.
    resources_set_value("VirtualDevices", 0);
    EXPECT_TRUE(std::ranges::equal(mem_kernal_rom, read_file(test_rom("kernal"))));
}

TEST_F(Traps, TheOptionsAreTheOtherWayRoundAndTheirHelpSaysSo) {
    boot({"-virtualdev"});
    EXPECT_EQ(resources_get_int("VirtualDevices"), 0);
    const std::vector<std::string> plus = {"+virtualdev"};
    ASSERT_TRUE(cmdline_parse(plus));
    EXPECT_EQ(resources_get_int("VirtualDevices"), 1);

    testing::internal::CaptureStdout();
    cmdline_show_help();
    const std::string help = testing::internal::GetCapturedStdout();
    EXPECT_THAT(help, HasSubstr("-virtualdev\n\tDisable general mechanisms for fast disk/tape"));
    EXPECT_THAT(help, HasSubstr("+virtualdev\n\tEnable general mechanisms for fast disk/tape"));
}

TEST_F(Traps, AKernalsOwnBrkIsNeitherServedNorOverwritten) {
    boot();
    // The BRK replaces the JMP that the check bytes expect, so traps_add() refuses, and
    // traps_remove() must not write a JMP over it.
    rom_store(readst, opcode_brk);
    traps_add(trap);
    EXPECT_TRUE(breaks());
    traps_remove(trap);
    EXPECT_EQ(rom_read(readst), opcode_brk);
    EXPECT_THAT(log_text(), HasSubstr("Incorrect checkbyte for trap `Answer'.  Not installed.\n"
                                      "Traps: Error: No trap `Answer' installed?"));
}

TEST_F(Traps, ABrkInRamOrInAnUltimaxCartridgeIsNoTrap) {
    boot();
    traps_add(trap);
    mem_ram[readst] = opcode_brk;
    // $35 banks the kernal out, so the CPU fetches the BRK from the RAM below it.
    mem_store(1, 0x35);
    EXPECT_TRUE(breaks());

    mem_store(1, 0x37);
    mem_game = true;
    mem_update_config();
    // Without a BRK at this address in the cartridge's range, the next check would prove nothing.
    ASSERT_EQ(mem_read(readst), opcode_brk);
    EXPECT_TRUE(breaks());
}

TEST_F(Traps, ATrapMayRemoveItself) {
    boot();
    trap.func = [] {
        // The lambda captures nothing, so it names the trap by name and address alone. The call in
        // progress must still finish as trapped, and the next one meets the JMP again.
        traps_remove({.name = "Answer", .address = readst});
        maincpu_regs.a = 42;
    };
    traps_add(trap);
    EXPECT_TRUE(trapped());
    EXPECT_FALSE(trapped());
}

} // namespace
