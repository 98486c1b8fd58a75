// Names for addresses. The disassembler shows them, and commands take them in place of addresses.
// Every space has its own, and a name begins with its dot.

#pragma once

#include "monitor/space.h"

#include <optional>
#include <string>

/// Adds a label. A name given again resolves to its new location, but still shows at the old one.
void mon_label_add(mon_address_t address, const std::string& name);

/// Deletes the newest label of that name.
void mon_label_delete(memspace_t space, const std::string& name);

/// Returns the newest name of an address.
std::optional<std::string> mon_label_at(mon_address_t address);

/// Returns the newest location of a name.
std::optional<uint16_t> mon_label_address(memspace_t space, const std::string& name);

void mon_label_list(memspace_t space);

/// Writes the labels of a space as the commands that add them again.
void mon_label_save(memspace_t space, const std::string& file_name);
