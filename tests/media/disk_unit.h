// A started machine with a disk in a unit.
#pragma once

#include "bus_unit.h"
#include "media/attach.h"
#include "support/disk_images.h"
#include "support/scratch.h"
#include "support/test_machine.h"

#include <gmock/gmock.h>

inline std::string patterned_text(size_t size, unsigned seed = 1) {
    return std::string(util_as_text(patterned_bytes(size, seed)));
}

inline bytes_t bytes_of(std::string_view text) {
    return {text.begin(), text.end()};
}

class disk_unit_test_t : public testing::Test {
protected:
    /// Only with a drive ROM, though it never runs, has unit 8 a surface on which to write a G64.
    void SetUp() override {
        test_machine_start({"-dos1541", write_file("idle.rom", bytes_t(0x4000))});
    }

    /// Attaches an image and reads the power-on message away.
    void insert(const std::string& image) {
        path = image;
        ASSERT_TRUE(file_system_attach_disk(drive.unit, path));
        ASSERT_EQ(drive.code(), 73);
    }

    /// Bytes of the attached file, as it is on the host's disk.
    bytes_t stored(int track, int sector, int offset, int count) const {
        const sector_t data = read_disk_sector(path, track, sector);
        return {data.begin() + offset, data.begin() + offset + count};
    }

    /// Changes the file behind the drive's back, and lets the drive know.
    void patch(int track, int sector, int offset, const bytes_t& bytes) const {
        patch_disk_sector(path, track, sector, offset, bytes);
        ASSERT_EQ(drive.run("I"), 0);
    }

    int blocks_free() const { return std::stoi(drive.list().back()); }

    bus_unit_t drive;
    std::string path;
};

/// The data bytes of a block.
constexpr size_t block_size = 254;
