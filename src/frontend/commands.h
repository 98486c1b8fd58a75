// What the menu's items do, where that is more than one call. Commands run at the end of a frame.
// Those that need the CPU at rest between two instructions queue a trap for it.
#pragma once

#include "machine/cartridge/cartridge.h"

#include <optional>
#include <string>

/// Ask for a file and put it to use, or say why that failed.
void command_autostart();
void command_attach_tape();
void command_attach_cartridge(cartridge_type_t type, const char* title, const char* file_kind);

/// Do the same for disks, and return the file that the user chose.
std::optional<std::string> command_attach_disk(int unit);
std::optional<std::string> command_autostart_disk();

void command_detach_all_disks();
void command_freeze();
void command_monitor();

/// Reset the machine if the user confirms it. The hard reset loses the RAM.
void command_hard_reset();
void command_soft_reset();

void command_load_snapshot();
void command_save_snapshot();
void command_load_quick_snapshot();
void command_save_quick_snapshot();

void command_save_settings();
void command_load_settings();
void command_default_settings();

void command_help();
