/*
 * Boots the machine with test ROMs and an emulated drive, and runs short assembled programs on the
 * drive's processor. Loading puts a launcher before the program and points the drive's program
 * counter at it; finishing runs the machine until the launcher idles, then returns the bytes that
 * the program left at the results address. Every run also brings the drive up to the main clock,
 * so that its state is current when a test looks at it.
 */
#include "support/test_drive.h"

#include "drive/drive.h"
#include "drive/unit.h"
#include "machine/cartridge/cartridge.h"
#include "media/upcalls.h"
#include "services/resources.h"
#include "support/build_paths.h"

#include <stdexcept>

namespace {

constexpr uint16_t results = 0x40;

/// A program begins with a call of itself and an idle loop.
constexpr char launcher[] = R"(
        include "drive.inc"
        sei
        ldx #$ff
        txs
        inx
        jsr test_program
test_program_done:
        jmp test_program_done
test_program:
)";
// The instructions before the idle loop take 1 + 2 + 1 + 1 + 3 = 8 bytes, so this must change with
// the launcher. The inx there turns X from $ff to 0, so a program that leaves X alone returns no
// bytes.
constexpr uint16_t launcher_idle = 8;

/// Returns RAM that neither the test DOS nor the first slots of a job queue use.
uint16_t program_start(const drive_t& unit) {
    return unit.model().has_vias() ? 0x0600 : unit.model().has_riots() ? 0x4000 : 0x1000;
}

/// Returns a 32 KB image with a 16 KB one in its upper half.
std::string widened(const std::string& name) {
    bytes_t image = read_file(test_rom(name));
    // The filler goes in front, so that the image keeps its place at the top of the address space,
    // where the 6502 has its vectors.
    image.insert(image.begin(), image.size(), 0xFF);
    return write_file(name + ".32k", image);
}

} // namespace

std::vector<std::string> test_drive_options(const std::vector<std::string>& more) {
    std::vector<std::string> options = {
        "-truedrive",         "-dos1541", test_rom("dos"),      "-dos1541II",
        test_rom("dos"),      "-dos1571", widened("dos"),       "-dos1581",
        widened("dos_idle"),  "-dos2031", test_rom("dos_idle"), "-dos1001",
        test_rom("dos_idle"),
    };
    options.insert(options.end(), more.begin(), more.end());
    return options;
}

void test_drive_boot(drive_type_t type, const std::vector<std::string>& more) {
    const bool needs_interface = drive_model(type).bus == bus_ieee488;
    std::vector<std::string> options = test_drive_options({"-drive8type", std::to_string(type)});
    options.insert(options.end(), more.begin(), more.end());
    test_machine_boot(options);
    if (needs_interface) {
        const std::string rom = write_file("interface.bin", bytes_t(0x1000));
        // The interface has to be attached before the drive's type is set, and the order of this
        // condition sees to that. The interface's ROM is 4 KB of zeros.
        if (!cartridge_attach_image(CARTRIDGE_IEEE488, rom) ||
            !resources_set_value("Drive8Type", int{type}))
            throw std::runtime_error("The IEEE-488 drive cannot be connected");
    }
    test_drive_run(C64_PAL_CYCLES_PER_RFSH);
}

program_t test_drive_load(const std::string& source, int dnr) {
    // The drive first catches up with the main clock, so that cycles it still owes are not spent
    // in the new program.
    drive_cpu_execute(maincpu_clk);
    program_t program = assemble(launcher + source, program_start(drive[dnr]));
    test_drive_poke(program.origin, program.code, dnr);
    drive[dnr].cpu.regs.pc = program.origin;
    // Interrupts are masked from here on, as one could otherwise come before the launcher's own
    // sei.
    drive[dnr].cpu.regs.set_flag(flag_interrupt, true);
    drive[dnr].cpu.last_opcode_info = 0;
    return program;
}

bytes_t test_drive_finish(int dnr) {
    constexpr clk_t step = 500;
    const cpu_regs_t& regs = drive[dnr].cpu.regs;
    // The idle loop is a single jump to itself, so the program counter stays at this address
    // however far a step overshoots. In a drive with VIAs, it is 0x0600 + 8 = 0x0608.
    for (clk_t done = 0; regs.pc != program_start(drive[dnr]) + launcher_idle; done += step) {
        if (done >= test_machine_patience)
            throw std::runtime_error("The drive's program is stuck at " + std::to_string(regs.pc));
        test_drive_run(step);
    }
    // The program returns its number of result bytes in X, so there can be at most 255.
    return test_drive_peek(results, regs.x, dnr);
}

bytes_t test_drive_call(const std::string& source, int dnr) {
    test_drive_load(source, dnr);
    return test_drive_finish(dnr);
}

void test_drive_run(clk_t cycles) {
    test_machine_run(cycles);
    drive_cpu_execute(maincpu_clk);
}

bytes_t test_drive_peek(uint16_t address, size_t count, int dnr) {
    bytes_t bytes(count);
    for (uint8_t& byte : bytes)
        byte = drive_monitor_interface(dnr).mem_bank_peek(0, address++);
    return bytes;
}

void test_drive_poke(uint16_t address, const bytes_t& bytes, int dnr) {
    for (const uint8_t byte : bytes)
        drive_monitor_interface(dnr).mem_bank_write(0, address++, byte);
}
