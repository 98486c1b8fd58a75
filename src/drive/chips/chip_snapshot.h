// The rules by which the drive chips open their snapshot modules.

#pragma once

#include "services/snapshot.h"

/// A chip reads every minor version of its own major version.
constexpr snapshot_rule_t chip_module_rule = snapshot_rule_t::same_major;

/// Finds a module that the chip can read, and says so if there is none of that name.
inline std::optional<snapshot_module_t>
chip_module_open(snapshot_t& snapshot, const std::string& name, snapshot_version_t own, log_t log) {
    const auto m = snapshot_module_open(snapshot, name);
    if (!m)
        log_info(log, "Could not find snapshot module %s", name.c_str());
    return m && snapshot_module_fits(*m, own, chip_module_rule, log) ? m : std::nullopt;
}
