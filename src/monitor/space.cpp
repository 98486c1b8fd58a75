#include "monitor/space.h"

#include "monitor/output.h"

namespace {

struct space_t {
    monitor_interface_t* interface = nullptr;
    uint16_t dot = 0;
    int trap_mask = 0;
    std::array<std::optional<uint16_t>, mon_register_names.size()> registers_set_aside;
};

struct {
    mon_per_space_t<space_t> spaces;
    memspace_t default_space = MEMSPACE_COMPUTER;
    memspace_t caller_space = MEMSPACE_COMPUTER;
} state;

monitor_interface_t& interface_of(memspace_t space) {
    return *state.spaces[space].interface;
}

/// Returns the registers with which the processor will begin its next instruction.
cpu_regs_t registers_of(memspace_t space) {
    cpu_regs_t regs = *interface_of(space).cpu_regs;
    const auto& set_aside = state.spaces[space].registers_set_aside;
    regs.a = u8(set_aside[MON_REG_A].value_or(regs.a));
    regs.x = u8(set_aside[MON_REG_X].value_or(regs.x));
    regs.y = u8(set_aside[MON_REG_Y].value_or(regs.y));
    regs.sp = u8(set_aside[MON_REG_SP].value_or(regs.sp));
    regs.pc = set_aside[MON_REG_PC].value_or(regs.pc);
    return regs;
}

} // namespace

void mon_attach_space(memspace_t space, monitor_interface_t& interface) {
    state.spaces[space] = {.interface = &interface};
}

memspace_t mon_resolve_space(memspace_t space) {
    return space == MEMSPACE_DEFAULT ? state.default_space : space;
}

void mon_set_default_space(memspace_t space) {
    constexpr const char* long_names[] = {"Default", "Computer", "Disk8", "Disk9"};
    mon_print("Setting default device to `%s'\n", long_names[space]);
    state.default_space = space;
}

const char* mon_space_name(memspace_t space) {
    constexpr const char* names[] = {"default", "C", "8", "9"};
    return names[mon_resolve_space(space)];
}

memspace_t mon_caller_space() {
    return state.caller_space;
}

void mon_set_caller_space(memspace_t space) {
    state.caller_space = space;
}

std::optional<mon_range_t> mon_resolve_range(const mon_bounds_t& bounds, int default_length) {
    const mon_address_t start = bounds.start.value_or(mon_dot(MEMSPACE_DEFAULT));
    mon_range_t range = {{mon_resolve_space(start.space), start.location}, default_length};
    if (bounds.end) {
        if (bounds.end->space != MEMSPACE_DEFAULT && bounds.end->space != start.space) {
            mon_print("Invalid range.\n");
            return std::nullopt;
        }
        range.length = u16(bounds.end->location - start.location) + 1;
    }
    return range;
}

mon_address_t mon_dot(memspace_t space) {
    return {mon_resolve_space(space), state.spaces[space].dot};
}

void mon_set_dot(mon_address_t address) {
    state.spaces[address.space].dot = address.location;
}

uint8_t mon_read_byte(mon_address_t address) {
    const monitor_interface_t& interface = interface_of(address.space);
    return interface.mem_bank_read(interface.current_bank, address.location);
}

void mon_write_byte(mon_address_t address, uint8_t value) {
    const monitor_interface_t& interface = interface_of(address.space);
    interface.mem_bank_write(interface.current_bank, address.location, value);
}

std::vector<uint8_t> mon_read_bytes(mon_address_t start, int length) {
    std::vector<uint8_t> bytes(length);
    for (int i = 0; i < length; ++i)
        bytes[i] = mon_read_byte(start + i);
    return bytes;
}

void mon_write_bytes(mon_address_t start, std::span<const uint8_t> bytes) {
    for (const uint8_t byte : bytes) {
        mon_write_byte(start, byte);
        start = start + 1;
    }
}

uint8_t mon_fetch_opcode(memspace_t space) {
    constexpr int processor_bank = 0;
    return interface_of(space).mem_bank_read(processor_bank, mon_pc(space).location);
}

void mon_bank(memspace_t space, const std::optional<std::string>& name) {
    monitor_interface_t& interface = interface_of(space);
    if (interface.mem_bank_list == nullptr) {
        mon_print("Banks not available in this memspace\n");
    } else if (!name) {
        mon_print("Available banks (some may be equivalent to others):\n");
        for (const char* bank_name : interface.mem_bank_list())
            mon_print("%s\t", bank_name);
        mon_print("\n");
    } else if (const std::optional<int> bank = interface.mem_bank_from_name(*name)) {
        interface.current_bank = *bank;
    } else {
        mon_print("Unknown bank name `%s'\n", name->c_str());
    }
}

uint16_t mon_get_register(memspace_t space, mon_register_t reg) {
    const cpu_regs_t regs = registers_of(space);
    const uint16_t values[] = {regs.a, regs.x, regs.y, regs.pc, regs.sp};
    return values[reg];
}

mon_address_t mon_pc(memspace_t space) {
    return {space, mon_get_register(space, MON_REG_PC)};
}

void mon_set_register(memspace_t space, mon_register_t reg, uint16_t value) {
    state.spaces[space].registers_set_aside[reg] = value;
    if (mon_resolve_space(space) == MEMSPACE_COMPUTER && state.caller_space != MEMSPACE_COMPUTER)
        mon_set_trap(space, MON_TRAP_REGISTERS, true);
    else
        mon_deliver_registers(space);
}

void mon_deliver_registers(memspace_t space) {
    *interface_of(space).cpu_regs = registers_of(space);
    state.spaces[space].registers_set_aside = {};
    mon_set_trap(space, MON_TRAP_REGISTERS, false);
}

void mon_show_registers(memspace_t space) {
    constexpr uint16_t processor_port = 1;
    const cpu_regs_t regs = registers_of(space);
    mon_print("  ADDR AC XR YR SP 01 NV-BDIZC\n");
    mon_print(".;%04x %02x %02x %02x %02x %02x %s\n", regs.pc, regs.a, regs.x, regs.y, regs.sp,
              mon_read_byte({space, processor_port}), mon_bits(regs.status(), 8).c_str());
}

void mon_set_trap(memspace_t space, mon_trap_t reason, bool on) {
    int& mask = state.spaces[space].trap_mask;
    mask = on ? mask | reason : mask & ~reason;

    const monitor_interface_t& interface = interface_of(space);
    if (reason == MON_TRAP_WATCH)
        interface.toggle_watchpoints(on);
    if (mask != 0)
        interrupt_monitor_trap_on(*interface.int_status);
    else
        interrupt_monitor_trap_off(*interface.int_status);
}

int mon_trap_mask(memspace_t space) {
    return state.spaces[space].trap_mask;
}
