/*
 * Emulates a RAM expansion unit whose DMA controller copies, swaps or compares bytes between its
 * own RAM and the C64's memory. A store to the command register either runs `reu_dma` at once or
 * arms the unit, and `reu_trigger` then starts the transfer later. The bytes go through the CPU's
 * view of memory, so a transfer can reach I/O registers, even the unit's own; `armed` and
 * `transferring` keep it from starting another one inside itself. Results show up in the status
 * register and, if the mask allows, as an interrupt that lasts until the status is read.
 */
#include "machine/reu.h"

#include <array>
#include <utility>
#include <vector>

#include "machine/cartridge/expansion_port.h"
#include "machine/maincpu.h"
#include "machine/memory.h"
#include "services/bytes.h"
#include "services/cmdline.h"
#include "services/log.h"
#include "services/resources.h"

namespace {

constexpr uint32_t reu_size_kb = 512;
constexpr uint32_t reu_size = reu_size_kb * 1024;

constexpr std::string_view module_name = "REU1764";
constexpr snapshot_version_t module_version{0, 0};

enum reu_register_t {
    reg_status,
    reg_command,
    reg_c64_address,
    reg_reu_address = 4,
    reg_reu_bank = 6,
    reg_length,
    reg_interrupt_mask = 9,
    reg_address_control,
    register_count = 16,
};

/// The bits of each register that always read as 1.
constexpr std::array<uint8_t, register_count> unused_bits{
    0, 0, 0, 0, 0, 0, 0xF8, 0, 0, 0x1F, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The status, whose upper three bits have their counterparts in the interrupt mask.
constexpr uint8_t interrupt = 0x80;
constexpr uint8_t end_of_block = 0x40;
constexpr uint8_t verify_error = 0x20;
constexpr uint8_t events = interrupt | end_of_block | verify_error;
constexpr uint8_t large_chips = 0x10;

// The command.
constexpr uint8_t execute = 0x80;
constexpr uint8_t autoload = 0x20;
constexpr uint8_t at_once = 0x10;
constexpr uint8_t transfer_bits = 0x03;
constexpr uint8_t power_on_command = 0x4A;
enum class transfer_t { stash, fetch, swap, verify };

// The address control.
constexpr uint8_t c64_address_fixed = 0x80;
constexpr uint8_t reu_address_fixed = 0x40;

struct {
    int enabled = 0;
    log_t log = LOG_ERR;
    std::vector<uint8_t> ram; ///< Empty until the unit is first switched on.
    std::array<uint8_t, register_count> regs{};
    bool armed = false; ///< A command waits for a store to $FF00.
    bool transferring = false;
} reu;

// Does its work only the first time, so a unit that is switched off and on again keeps its RAM and
// registers. The list sets the first two registers, and the others become 0.
void install() {
    if (!reu.ram.empty())
        return;
    reu.ram.resize(reu_size);
    reu.regs = {end_of_block | large_chips, power_on_command};
    log_info(reu.log, "%dKB unit installed.", reu_size_kb);
}

/// Notes an event in the status, and interrupts if the mask asks for it.
void report(uint8_t event) {
    reu.regs[reg_status] |= event;
    const uint8_t mask = reu.regs[reg_interrupt_mask];
    // The mask needs both its top bit and the bit of the event. With $A0 a verify error
    // interrupts, but the end of a block does not.
    if ((mask & interrupt) && (mask & event)) {
        reu.regs[reg_status] |= interrupt;
        set_irq(maincpu_int_status, REU_IRQ_SOURCE, true, maincpu_clk);
    }
}

/// Handles one byte, and returns false for a difference found by a verify.
bool transfer_byte(transfer_t transfer, uint16_t c64_address, uint8_t& byte) {
    switch (transfer) {
    case transfer_t::stash: byte = mem_read(c64_address); break;
    case transfer_t::fetch: mem_store(c64_address, byte); break;
    case transfer_t::swap:
        // The C64's byte is read before the store overwrites it. `exchange` puts it into the
        // unit's RAM and hands back the old byte for the store.
        mem_store(c64_address, std::exchange(byte, mem_read(c64_address)));
        break;
    case transfer_t::verify: return byte == mem_read(c64_address);
    }
    return true;
}

void reu_dma() {
    auto& regs = reu.regs;
    const auto transfer = static_cast<transfer_t>(regs[reg_command] & transfer_bits);
    const bool c64_counts = !(regs[reg_address_control] & c64_address_fixed);
    const bool reu_counts = !(regs[reg_address_control] & reu_address_fixed);
    uint16_t c64_address = get_le16(regs, reg_c64_address);
    // Only 19 bits of the address count, so bank 9 reaches the same bytes as bank 1. The address
    // may run past the end during the transfer, which is why the loop reduces it again for each
    // byte.
    uint32_t reu_address = (regs[reg_reu_bank] << 16 | get_le16(regs, reg_reu_address)) % reu_size;
    uint16_t length = get_le16(regs, reg_length);

    // Disarmed before the first byte moves: a transfer that stores to $FF00 would otherwise
    // trigger itself again.
    reu.armed = false;
    reu.transferring = true;
    do {
        if (!transfer_byte(transfer, c64_address, reu.ram[reu_address % reu_size])) {
            report(verify_error);
            break;
        }
        c64_address = u16(c64_address + c64_counts);
        reu_address += reu_counts;
    } while (--length != 0); // so a length of 0 means 65536
    reu.transferring = false;

    // With autoload the address registers are left alone, so the next command starts from the same
    // place. Without it they move on, and a further command continues where this one stopped. A
    // fixed address has not moved and needs no update.
    const bool keep_start_values = regs[reg_command] & autoload;
    if (c64_counts && !keep_start_values)
        put_le16(regs, reg_c64_address, c64_address);
    if (reu_counts && !keep_start_values) {
        put_le16(regs, reg_reu_address, u16(reu_address));
        // A transfer that ends with the last byte of the RAM leaves $80000 here, so the bank
        // becomes 8. It reads back as $F8, because its upper five bits always read as 1.
        regs[reg_reu_bank] = u8(reu_address >> 16);
    }
    regs[reg_command] &= u8(~execute);
    report(end_of_block);
}

bool module_fits(const snapshot_module_t& m, uint32_t size_kb) {
    if (!snapshot_version_fits(m.version, module_version, snapshot_rule_t::same_major)) {
        log_error(reu.log, "Major version %d not valid; should be %d.", m.version.major,
                  module_version.major);
        return false;
    }
    if (size_kb > reu_size_kb) {
        log_error(reu.log, "Size %d in snapshot not supported.", size_kb);
        return false;
    }
    // A size that could not be read arrives as 0 and passes the test above, so this one has to
    // refuse the short module. It asks for 16 + 524288 bytes.
    return m.remaining() >= register_count + reu_size;
}

bool transfer_contents(snapshot_module_t& m) {
    snapshot_module_byte_array(m, reu.regs);
    snapshot_module_byte_array(m, reu.ram);
    return snapshot_module_close(m);
}

bool set_enabled(int enabled) {
    // Only the change from off to on is refused. Setting a unit that is already on to on again
    // succeeds even with a cartridge attached.
    if (enabled && !reu.enabled && cartridge_attached())
        return false;
    if (enabled)
        install();
    reu.enabled = enabled != 0;
    return true;
}

} // namespace

bool reu_init_resources() {
    return resources_register({{"REU", 0, reu.enabled, set_enabled}});
}

bool reu_init_cmdline_options() {
    return cmdline_register_options({
        cmdline_set("-reu", "REU", 1, "Enable the 512K RAM expansion unit"),
        cmdline_set("+reu", "REU", 0, "Disable the 512K RAM expansion unit"),
    });
}

bool reu_enabled() {
    return reu.enabled != 0;
}

void reu_init() {
    reu.log = log_open("REU");
}

uint8_t reu_read(uint16_t address) {
    const int reg = address % register_count;
    if (reg != reg_status)
        return reu.regs[reg] | unused_bits[reg];
    // The status must be copied before the events are cleared, as reading it acknowledges them and
    // releases the interrupt. A status of $D0 therefore reads as $10 the next time.
    const uint8_t status = (reu.regs[reg_status] & events) | large_chips;
    reu.regs[reg_status] &= u8(~events);
    set_irq(maincpu_int_status, REU_IRQ_SOURCE, false, maincpu_clk);
    return status;
}

void reu_store(uint16_t address, uint8_t value) {
    // The sixteen registers repeat, so $DF11 is the command register just like $DF01.
    const int reg = address % register_count;
    reu.regs[reg] = value;
    // The controller is busy while its own transfer writes to the command register.
    if (reg != reg_command || !(value & execute) || reu.transferring)
        return;
    // $90 runs within this store, while $80 waits for the trigger.
    if (value & at_once)
        reu_dma();
    else
        reu.armed = true;
}

void reu_trigger() {
    if (reu.enabled && reu.armed)
        reu_dma();
}

bool reu_write_snapshot_module(snapshot_t& snapshot) {
    if (!reu.enabled)
        return true;
    snapshot_module_t m = snapshot_module_create(snapshot, module_name, module_version);
    snapshot_module_write_dword(m, reu_size_kb);
    return transfer_contents(m);
}

bool reu_read_snapshot_module(snapshot_t& snapshot) {
    // Off until everything has been restored, so each early return leaves the unit switched off.
    reu.enabled = 0;
    std::optional<snapshot_module_t> m = snapshot_module_open(snapshot, module_name);
    if (!m)
        return true;
    if (!module_fits(*m, snapshot_module_read_dword(*m).value_or(0)))
        return false;
    // The RAM must have its full size before the transfer, and it is still empty if the unit was
    // never switched on.
    install();
    if (!transfer_contents(*m))
        return false;
    // The module does not hold `armed`, but the command tells: `reu_dma` clears the execute bit
    // when it is done, so $80 still waits for its trigger.
    reu.armed = (reu.regs[reg_command] & (execute | at_once)) == execute;
    interrupt_set_irq_noclk(maincpu_int_status, REU_IRQ_SOURCE, reu.regs[reg_status] & interrupt);
    reu.enabled = 1;
    return true;
}
