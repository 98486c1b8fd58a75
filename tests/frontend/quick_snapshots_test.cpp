/*
 * Checks how the ten quick snapshot slots fill, close up and survive failures. fill_slots writes
 * one-character files, a save runs, and slots turns the folder into a string that shows where each
 * file went.
 */
#include "frontend/quick_snapshots.h"
#include "machine/upcalls.h"
#include "support/scratch.h"
#include "support/test_machine.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Each of the old snapshots holds the number that it was given here.
void fill_slots(std::string_view slots) {
    // For no slots the folder stays missing, so that case also needs the save to create it.
    fs::remove_all(scratch_path("C64"));
    for (const char slot : slots)
        write_text(std::string("C64/quicksnap") + slot + ".ysf", {&slot, 1});
}

// Returns what the ten slots hold, with '*' for a real snapshot, and a '!' for each other file.
std::string slots() {
    std::string contents(10, '-');
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch_path("C64"))) {
        const std::string name = entry.path().filename();
        const std::string text = entry.is_directory() ? "D" : read_text(entry.path());
        // quicksnap0.ysf has 14 characters with the digit at index 9. An extra '!' makes the
        // string longer than ten, so a leftover file fails the comparison.
        if (name.size() == 14 && name.ends_with(".ysf"))
            contents.at(name[9] - '0') = text.size() == 1 ? text[0] : '*';
        else
            contents += '!';
    }
    return contents;
}

TEST(QuickSnapshots, FillRotateAndCompact) {
    test_machine_boot();
    EXPECT_EQ(quick_snapshot_newest(), std::nullopt);

    // The new snapshot goes after the highest slot in use. With slot 9 taken, the others first
    // close up, so 2, 5 and 9 move to 0, 1 and 2 and the new one gets 3. With all ten taken, slot
    // 0 is dropped.
    const std::pair<const char*, std::string> cases[] = {
        {"", "*---------"},    {"01234", "01234*----"},     {"28", "--2-----8*"},
        {"9", "9*--------"},   {"012346789", "012346789*"}, {"0123456789", "123456789*"},
        {"259", "259*------"},
    };
    for (const auto& [before, after] : cases) {
        fill_slots(before);
        EXPECT_TRUE(quick_snapshot_save());
        EXPECT_EQ(slots(), after);
        EXPECT_EQ(quick_snapshot_newest(),
                  scratch_path("C64/quicksnap" + std::to_string(after.find('*')) + ".ysf"));
    }
    EXPECT_TRUE(machine_read_snapshot(quick_snapshot_newest().value()));
}

TEST(QuickSnapshots, AFailureLeavesAllTenAsTheyWere) {
    test_machine_boot();
    fill_slots("0123456789");
    {
        const full_disk_t full(30000);
        EXPECT_FALSE(quick_snapshot_save());
    }
    EXPECT_EQ(slots(), "0123456789");
    {
        const read_only_folder_t folder("C64");
        EXPECT_FALSE(quick_snapshot_save());
    }
    EXPECT_EQ(slots(), "0123456789");

    fill_slots("123456789");
    // A folder that is not empty blocks slot 0, where slot 1 would have to move.
    write_text("C64/quicksnap0.ysf/in the way", "");
    EXPECT_FALSE(quick_snapshot_save());
    EXPECT_EQ(slots(), "D123456789");
}

} // namespace
