/*
 * Keeps up to ten quick snapshots as numbered files, where a higher number means a newer one.
 * Nothing is remembered between calls: the folder is scanned each time. A save writes to a file of
 * its own first and makes room among the slots only once that has succeeded, so a failed write
 * costs no older snapshot.
 */
#include "frontend/quick_snapshots.h"

#include "host/platform.h"
#include "machine/upcalls.h"
#include "services/file.h"
#include "services/util.h"

#include <filesystem>
#include <vector>

namespace {

constexpr size_t slot_count = 10;
constexpr unsigned read_and_write_for_all = 0666;

std::string folder() {
    return platform_boot_path() + "/C64";
}

std::string slot_path(size_t slot) {
    return folder() + util_format("/quicksnap%zu.ysf", slot);
}

// Returns the slots that are taken, oldest first.
std::vector<size_t> scan_slots() {
    std::vector<size_t> taken;
    for (size_t slot = 0; slot < slot_count; ++slot) {
        std::error_code ignored;
        // The status is that of a link itself, so even a link that leads nowhere takes its slot.
        if (exists(std::filesystem::symlink_status(slot_path(slot), ignored)))
            taken.push_back(slot);
    }
    return taken;
}

// Returns a free slot above all that are taken, after making room for one if need be.
std::optional<size_t> free_top_slot() {
    std::vector<size_t> taken = scan_slots();
    if (taken.empty())
        return 0;
    if (taken.back() + 1 < slot_count)
        return taken.back() + 1;

    if (taken.size() == slot_count) {
        if (!util_remove_file(slot_path(0)))
            return std::nullopt;
        taken.erase(taken.begin());
    }
    // Closes the gaps from the bottom up, which keeps the order of age. Slots 0, 3 and 9 become 0,
    // 1 and 2, and 3 is returned. As the list ascends, a file only ever moves down into a slot
    // that is already free.
    for (size_t slot = 0; slot < taken.size(); ++slot) {
        if (taken[slot] != slot && !platform_move_file(slot_path(taken[slot]), slot_path(slot)))
            return std::nullopt;
    }
    return taken.size();
}

bool write_and_move_in(const std::string& fresh) {
    if (!machine_write_snapshot(fresh))
        return false;
    const std::optional<size_t> slot = free_top_slot();
    return slot && platform_move_file(fresh, slot_path(*slot));
}

} // namespace

std::optional<std::string> quick_snapshot_newest() {
    const std::vector<size_t> taken = scan_slots();
    if (taken.empty())
        return std::nullopt;
    return slot_path(taken.back());
}

bool quick_snapshot_save() {
    std::error_code ignored;
    std::filesystem::create_directory(folder(), ignored);
    const std::optional<std::string> fresh =
        platform_create_unique_file(folder() + "/quicksnap-", read_and_write_for_all);
    if (!fresh)
        return false;
    if (write_and_move_in(*fresh))
        return true;
    // The file exists from the moment its unique name was made, so it must go even if no snapshot
    // was written to it.
    util_remove_file(*fresh);
    return false;
}
