// The rules by which the drive chips open their snapshot modules.

#pragma once

#include "services/snapshot.h"

inline void chip_module_report_version(const snapshot_module_t& m, snapshot_version_t own,
                                       log_t log) {
    log_error(log, "Snapshot module version (%d.%d) newer than %d.%d.", m.version.major,
              m.version.minor, own.major, own.minor);
}

/// A chip reads every minor version of its own major version, and says why it refuses another.
inline bool chip_module_is_readable(const snapshot_module_t& m, snapshot_version_t own, log_t log) {
    if (m.version.major != own.major)
        chip_module_report_version(m, own, log);
    return m.version.major == own.major;
}

/// Finds a module that the chip can read, and says so if there is none of that name.
inline std::optional<snapshot_module_t>
chip_module_open(snapshot_t& snapshot, const std::string& name, snapshot_version_t own, log_t log) {
    const auto m = snapshot_module_open(snapshot, name);
    if (!m)
        log_info(log, "Could not find snapshot module %s", name.c_str());
    return m && chip_module_is_readable(*m, own, log) ? m : std::nullopt;
}
