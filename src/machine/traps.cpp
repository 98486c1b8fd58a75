/*
 * Patches the listed routines of the kernal image with a BRK and serves those BRKs when the CPU
 * meets them. Adding a trap, removing one and switching the setting share one install and
 * uninstall pair, which marks in the list what the image really holds. The handler trusts that
 * mark: it matches the PC against installed entries, runs the function and then moves the PC on.
 */
#include "machine/traps.h"

#include "machine/maincpu.h"
#include "machine/rom.h"
#include "machine/upcalls.h"
#include "services/bytes.h"
#include "services/cmdline.h"
#include "services/log.h"
#include "services/resources.h"

#include <algorithm>
#include <vector>

namespace {

struct listed_trap_t {
    trap_t trap;
    /// A BRK at the address is ours only then: it may as well be the kernal's own.
    bool installed = false;
};

struct {
    int virtual_devices = 0;
    std::vector<listed_trap_t> list; ///< The newest first.
    log_t log = LOG_ERR;
} state;

// All the check bytes are compared before anything is stored, so a mismatch leaves the image
// untouched and the entry unmarked.
void install(listed_trap_t& entry) {
    const trap_t& trap = entry.trap;
    for (size_t i = 0; i < trap.check.size(); ++i) {
        if (rom_read(u16(trap.address + i)) != trap.check[i]) {
            log_error(state.log, "Incorrect checkbyte for trap `%s'.  Not installed.", trap.name);
            return;
        }
    }
    rom_store(trap.address, opcode_brk);
    entry.installed = true;
}

// No copy of the replaced byte is kept: installing proved it equal to `check[0]`, so that is what
// goes back.
void uninstall(listed_trap_t& entry) {
    const trap_t& trap = entry.trap;
    if (entry.installed && rom_read(trap.address) == opcode_brk)
        rom_store(trap.address, trap.check[0]);
    else
        log_error(state.log, "No trap `%s' installed?", trap.name);
    entry.installed = false;
}

bool set_virtual_devices(int value) {
    const bool on = value != 0;
    // Only a real change walks the list. Installing a second time would find the BRK where
    // `check[0]` is expected.
    if (on != (state.virtual_devices != 0))
        std::ranges::for_each(state.list, on ? install : uninstall);
    state.virtual_devices = on;
    ieee488_set_emulation(on);
    return true;
}

} // namespace

bool traps_init_resources() {
    return resources_register({{"VirtualDevices", 1, state.virtual_devices, set_virtual_devices}});
}

bool traps_init_cmdline_options() {
    // This pair is the other way round than all the rest, and scripts rely on that.
    return cmdline_register_options({
        cmdline_set("-virtualdev", "VirtualDevices", 0,
                    "Disable general mechanisms for fast disk/tape emulation"),
        cmdline_set("+virtualdev", "VirtualDevices", 1,
                    "Enable general mechanisms for fast disk/tape emulation"),
    });
}

void traps_init() {
    state.list.clear();
    state.log = log_open("Traps");
}

void traps_add(const trap_t& trap) {
    // Newest first makes the search in `traps_remove` find the latest trap for an address.
    state.list.insert(state.list.begin(), {trap});
    if (state.virtual_devices != 0)
        install(state.list.front());
}

bool traps_remove(const trap_t& trap) {
    const auto entry = std::ranges::find_if(state.list, [&](const listed_trap_t& listed) {
        return listed.trap.address == trap.address;
    });
    if (entry == state.list.end()) {
        log_error(state.log, "Trap `%s' not found.", trap.name);
        return false;
    }
    if (state.virtual_devices != 0)
        uninstall(*entry);
    state.list.erase(entry);
    return true;
}

bool traps_handler() {
    const auto entry = std::ranges::find_if(state.list, [](const listed_trap_t& listed) {
        return listed.installed && listed.trap.address == maincpu_regs.pc;
    });
    if (entry == state.list.end())
        return false;

    // The function may take its own trap off the list, by switching a true drive on.
    const trap_t trap = entry->trap;
    trap.func();
    // Set after the call, so a PC that the function itself wrote does not survive.
    maincpu_regs.pc = trap.resume_address;
    return true;
}

// The setting is saved before it is cleared. A guard inside another saves 0 and restores 0, so the
// traps return only when the outer one ends.
traps_lifted_t::traps_lifted_t() : virtual_devices(state.virtual_devices) {
    set_virtual_devices(0);
}

traps_lifted_t::~traps_lifted_t() {
    set_virtual_devices(virtual_devices);
}
