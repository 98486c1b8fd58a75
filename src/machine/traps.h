// Kernal traps. A trap replaces a routine of the kernal by a function of ours: the routine's first
// byte becomes a BRK, and the CPU calls the function when it meets that. The setting
// "VirtualDevices" decides whether the listed traps are written into the kernal image at all.

#pragma once

#include <array>
#include <cstdint>

struct trap_t {
    const char* name;
    uint16_t address;
    /// Where the CPU goes on after the function.
    uint16_t resume_address;
    /// The bytes that the kernal must hold at `address` for the trap to be installed.
    std::array<uint8_t, 3> check;
    /// Works on `maincpu_regs` and on memory as the routine would have.
    void (*func)();
};

bool traps_init_resources();
bool traps_init_cmdline_options();
void traps_init();

/// Lists a trap, and installs it if traps are on and the kernal has its check bytes.
void traps_add(const trap_t& trap);

/// Takes out the trap that was added last for the same address. Fails if there is none.
bool traps_remove(const trap_t& trap);

/// Serves the trap that is installed at the PC, if there is one.
bool traps_handler();

/// While this lives, the kernal image holds its own bytes. The traps then go into whatever image
/// has taken its place, each after its check.
class traps_lifted_t {
public:
    traps_lifted_t();
    ~traps_lifted_t();
    traps_lifted_t(const traps_lifted_t&) = delete;
    traps_lifted_t& operator=(const traps_lifted_t&) = delete;

private:
    int virtual_devices;
};
