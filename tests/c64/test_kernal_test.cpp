// The test kernal's screen and prompt, on which many other tests rest.

#include "support/test_machine.h"

#include <gtest/gtest.h>

namespace {

void type(std::string_view line) {
    for (const char key : line) {
        mem_ram[0x277] = key;
        mem_ram[0xC6] = 1;
        // An empty key buffer is not enough, since it is empty while a command still runs. The
        // cursor flag at $CC is 0 only when the prompt is waiting again.
        test_machine_run_until([] { return mem_ram[0xC6] == 0 && mem_ram[0xCC] == 0; });
    }
}

TEST(TestKernal, ThePromptRunsProgramsAndReportsErrors) {
    test_machine_boot({"-virtualdev"});
    test_machine_poke(0x0801, bytes_t{0x0D, 0x08, 10, 0, 0x9E, ' ', '4', '9', '1', '5', '2', 0});
    test_machine_poke(0xC000, assemble("lda #'!\n jmp $ffd2").code);
    type("RUN\rSYS49152\rLOAD\"X\",8,1\rLOAD\rSAVE\"X\",9\rHELLO\r");
    EXPECT_EQ(test_machine_screen(), R"(
READY.
RUN
!
READY.
SYS49152
!
READY.
LOAD"X",8,1
?ERROR 05
READY.
LOAD
?ERROR 04
READY.
SAVE"X",9
?ERROR 05
READY.
HELLO
?ERROR 0B
READY.
)" + std::string(5, '\n'));

    type("RUN\rRUN\r");
    EXPECT_TRUE(test_machine_screen().starts_with("RUN\n!\nREADY.\nSYS49152\n"));
    EXPECT_TRUE(test_machine_screen().ends_with("!\nREADY.\nRUN\n!\nREADY.\n\n"));
}

} // namespace
