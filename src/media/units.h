// The bus addresses at which disk drives answer.
#pragma once

constexpr int first_disk_unit = 8;
constexpr int last_disk_unit = 11;
constexpr int disk_unit_count = last_disk_unit - first_disk_unit + 1;
constexpr int disk_units[disk_unit_count] = {8, 9, 10, 11};

constexpr bool is_disk_unit(int unit) {
    return unit >= first_disk_unit && unit <= last_disk_unit;
}

/// Only these units can be true drives, and only they have flip lists.
constexpr bool is_true_drive_unit(int unit) {
    return unit == 8 || unit == 9;
}
