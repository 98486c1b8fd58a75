// A long run of random file operations, against a model that knows nothing but names, contents and
// how many blocks and entries a disk has.

#include "disk_unit.h"

#include <map>
#include <random>

namespace {

struct disk_model_t {
    disk_image_type_t type;
    size_t capacity;
    size_t entries;
    std::map<std::string, std::string> files;

    // Rounds up, so one byte past a full block takes another block, and an empty file takes none.
    static size_t blocks_for(size_t size) { return (size + block_size - 1) / block_size; }

    // This cannot drop below zero, because save cuts each file to the room left.
    size_t free() const {
        size_t blocks = capacity;
        for (const auto& file : files)
            blocks -= blocks_for(file.second.size());
        return blocks;
    }

    // Returns the status number that the drive should give. Data that do not fit are cut, not
    // refused: with two blocks free, a file of three keeps its first two and the result is 72.
    // With no block or no entry left, nothing is stored.
    int save(const std::string& name, const std::string& data) {
        if (files.contains(name))
            return 63;
        const size_t room = free() * block_size;
        if (room == 0 || files.size() == entries)
            return 72;
        files[name] = data.substr(0, room);
        return data.size() <= room ? 0 : 72;
    }

    // The target is checked first, so renaming a file to its own name gives 63.
    int rename(const std::string& to, const std::string& from) {
        if (files.contains(to))
            return 63;
        if (!files.contains(from))
            return 62;
        files[to] = files[from];
        files.erase(from);
        return 0;
    }
};

class VdriveModel : public disk_unit_test_t, public testing::WithParamInterface<disk_model_t> {
protected:
    // Four times as many names as entries, F0 to F575 for 144, so that both new and taken names
    // come up.
    std::string any_name() {
        std::string name = "F";
        name += std::to_string(random() % (4 * model.entries));
        return name;
    }

    // Falls back to any name on an empty disk, where the remainder would divide by zero.
    std::string existing_name() {
        if (model.files.empty())
            return any_name();
        return std::next(model.files.begin(), int(random() % model.files.size()))->first;
    }

    void step(size_t largest) {
        const std::string name = any_name();
        const std::string old = existing_name();
        const std::string data = patterned_text(1 + random() % largest, u32(random()));
        // Six of the ten cases save a new file, so the disk fills up despite the scratching.
        switch (random() % 10) {
        case 0: ASSERT_EQ(drive.run("S:" + old), model.files.erase(old) ? 1 : 62); break;
        case 1: ASSERT_EQ(drive.run("R:" + name + "=" + old), model.rename(name, old)); break;
        case 2:
            // Replacing gives the old blocks back first, so the new data may use them and 63
            // cannot occur.
            model.files.erase(old);
            ASSERT_EQ(drive.save("@0:" + old, data), model.save(old, data));
            break;
        case 3:
            // Indexing the map with a missing name would add an empty file to the model.
            if (model.files.contains(old)) {
                ASSERT_EQ(drive.run("C:" + name + "=" + old), model.save(name, model.files[old]));
            }
            break;
        default: ASSERT_EQ(drive.save(name, data), model.save(name, data));
        }
    }

    void compare_with_model() {
        // Attaching the image anew makes the drive work from what is in the file. The listing has
        // two lines besides the files, the title and the free blocks.
        insert(path);
        EXPECT_EQ(drive.list().size(), model.files.size() + 2);
        EXPECT_EQ(blocks_free(), model.free());
        for (const auto& [name, data] : model.files)
            ASSERT_EQ(drive.load(name), data) << name;
        const bytes_t before = read_file(path);
        // The block map should already be right, so validating must not change a byte.
        EXPECT_EQ(drive.run("V"), 0);
        EXPECT_EQ(read_file(path), before);
    }

    disk_model_t model = GetParam();
    // Seeded from the model, which therefore has to be declared first.
    std::minstd_rand random{u32(model.type + 1)};
};

TEST_P(VdriveModel, EveryFileReadsBackPastAFullDirectoryAndAFullDisk) {
    insert(make_disk("disk", {}, model.type));
    // Small files fill the directory, and then large ones in their place fill the disk.
    for (const size_t largest : {size_t{300}, model.capacity * block_size / 8}) {
        int steps_when_full = 0;
        while (steps_when_full < 30) {
            // A failed ASSERT leaves only step itself, so without this check the loop would go on
            // with a model that no longer fits the disk.
            ASSERT_NO_FATAL_FAILURE(step(largest));
            // Counts the steps that end with a full directory in the first round and a full disk
            // in the second, not necessarily in a row.
            steps_when_full += largest == 300 ? model.files.size() == model.entries : !model.free();
        }
        compare_with_model();
        EXPECT_EQ(drive.run("S:F1*"), 1);
        std::erase_if(model.files, [](const auto& file) { return file.first.starts_with("F1"); });
    }
    compare_with_model();
}

// Type, free blocks and directory entries of an empty disk. For the D64, 683 blocks less the 19 of
// track 18 leave 664, and 18 directory blocks of 8 entries make 144.
INSTANTIATE_TEST_SUITE_P(Disks, VdriveModel,
                         testing::Values(disk_model_t{DISK_IMAGE_TYPE_D64, 664, 144},
                                         disk_model_t{DISK_IMAGE_TYPE_D81, 3160, 296},
                                         disk_model_t{DISK_IMAGE_TYPE_D80, 2052, 224}),
                         [](const auto& test) { return std::to_string(test.param.type); });

} // namespace
