// Quick snapshots: up to ten files, C64/quicksnap0.ysf to quicksnap9.ysf beside the program, of
// which the one with the highest number is the newest.
#pragma once

#include <optional>
#include <string>

/// Returns the path of the newest quick snapshot, if there is any.
std::optional<std::string> quick_snapshot_newest();

/// Saves the machine as the newest quick snapshot, between two instructions. The older ones move
/// down if the last number is taken, and the oldest of ten is dropped. None of them is touched
/// before the new one has been written in full.
bool quick_snapshot_save();
