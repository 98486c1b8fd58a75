/*
 * Copies sectors between the disk image of unit 8 and monitor memory, and passes command text to
 * that unit's drive. The block commands first get the image through image_or_report and end if
 * there is none. A sector goes through a local buffer, so a failed read leaves memory untouched.
 */
#include "monitor/disk.h"

#include "media/attach.h"
#include "media/vdrive/command.h"
#include "media/vdrive/vdrive.h"
#include "monitor/output.h"

#include <algorithm>

namespace {

constexpr int unit = 8;

// A null result has already been reported, so callers just return.
disk_image_t* image_or_report() {
    disk_image_t* image = file_system_get_vdrive(unit)->image;
    if (image == nullptr)
        mon_print("No disk attached\n");
    return image;
}

void show_sector(const sector_t& data) {
    constexpr size_t per_line = 16;
    // Rows are always full, so the sector size has to be a multiple of 16.
    for (size_t line = 0; line < data.size(); line += per_line) {
        mon_print(">%04zx", line);
        // A second blank sets off each group of four bytes.
        for (size_t i = line; i < line + per_line; ++i)
            mon_print("%s %02x", i % 4 == 0 ? " " : "", data[i]);
        mon_print("\n");
    }
}

} // namespace

void mon_block_read(int track, int sector, std::optional<mon_address_t> address) {
    const disk_image_t* image = image_or_report();
    if (image == nullptr)
        return;
    sector_t data{};
    if (!disk_image_read_sector(*image, data, track, sector)) {
        mon_print("Error reading track %d sector %d\n", track, sector);
    } else if (address) {
        mon_write_bytes(*address, data);
        mon_print("Read track %d sector %d into address $%04x\n", track, sector, address->location);
    } else {
        show_sector(data);
    }
}

void mon_block_write(int track, int sector, mon_address_t address) {
    disk_image_t* image = image_or_report();
    if (image == nullptr)
        return;
    sector_t data{};
    std::ranges::copy(mon_read_bytes(address, static_cast<int>(data.size())), data.begin());
    if (disk_image_write_sector(*image, data, track, sector))
        mon_print("Write data from address $%04x to track %d sector %d\n", address.location, track,
                  sector);
    else
        mon_print("Error writing track %d sector %d\n", track, sector);
}

// Does not ask for an image first; the drive gets the text either way.
void mon_disk_command(std::string_view text) {
    vdrive_command_execute(*file_system_get_vdrive(unit), text);
}
