// The drives as the monitor sees them. They have no banks, and no way to peek at a chip.

#include "drive/drive.h"
#include "drive/unit.h"

namespace {

template <int dnr>
monitor_interface_t make_interface() {
    const auto read = [](int, uint16_t address) { return drive_mem_read(drive[dnr], address); };
    return {
        .cpu_regs = &drive[dnr].cpu.regs,
        .int_status = &drive[dnr].cpu.int_status,
        .clk = &drive[dnr].clk,
        .mem_bank_read = read,
        .mem_bank_peek = read,
        .mem_bank_write = [](int, uint16_t address,
                             uint8_t value) { drive_mem_store(drive[dnr], address, value); },
        .toggle_watchpoints = [](bool on) { drive_toggle_watchpoints(drive[dnr], on); },
    };
}

std::array<monitor_interface_t, 2> interfaces = {make_interface<0>(), make_interface<1>()};

} // namespace

monitor_interface_t& drive_monitor_interface(int dnr) {
    return interfaces[dnr];
}
