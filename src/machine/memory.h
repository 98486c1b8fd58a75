// The computer's view of its 64 KB: the RAM, the 6510's port at $00 and $01, the cartridge lines,
// and the choice that these make among 32 memory configurations. What each configuration shows is
// wired by the board (c64/page_tables.h).

#pragma once

#include "services/snapshot.h"

#include <array>
#include <cstdint>

/// Bytes 0 and 1 always hold what the CPU reads back from its port.
extern std::array<uint8_t, 0x10000> mem_ram;

/// The expansion port's lines, true while pulled low. Call `mem_update_config` after a change.
extern bool mem_exrom;
extern bool mem_game;

/// Reads and stores as the CPU does, with the same side effects.
uint8_t mem_read(uint16_t address);
uint16_t mem_read_word(uint16_t address);
void mem_store(uint16_t address, uint8_t value);

/// Reads and stores RAM whatever the configuration, without side effects.
uint8_t mem_read_ram(uint16_t address);
void mem_store_ram(uint16_t address, uint8_t value);

/// Fills the RAM with the pattern that it holds after power-on.
void mem_powerup();

/// Puts the port and the cartridge lines into their reset state, and has the VIC-II look at its
/// bank through them. The RAM keeps its contents.
void mem_initialize_memory();

/// Selects the configuration that the port and the cartridge lines ask for. It may be called before
/// the machine is initialised.
void mem_update_config();

/// Drives EXROM with a logic level: low asserts it.
void mem_set_exrom(bool level);

/// Tells the port whether a key of the datasette is down.
void mem_set_tape_sense(bool pressed);

/// Selects the 16 KB, 0 to 3, that the VIC-II sees.
void mem_set_vbank(int bank);

/// Says whether a BRK at this address can be a kernal trap, which needs the kernal mapped there.
bool mem_rom_trap_allowed(uint16_t address);

/// While on, every access through the page tables is first reported to the monitor.
void mem_toggle_watchpoints(bool on);

/// Where BASIC's program lies; `end` is the address behind it.
struct basic_text_t {
    uint16_t start;
    uint16_t end;
};

basic_text_t mem_get_basic_text();

/// Sets BASIC's and the kernal's pointers as a LOAD to this place would have left them.
void mem_set_basic_text(uint16_t start, uint16_t end);

/// Write and read the module "C64MEM" and those that go with it: "C64ROM" and the REU's.
bool mem_write_snapshot_module(snapshot_t& snapshot, snapshot_extras_t extras);
bool mem_read_snapshot_module(snapshot_t& snapshot);
