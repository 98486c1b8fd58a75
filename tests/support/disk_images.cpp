/*
 * Makes, reads and patches disk images through the emulator's own image and drive code. The
 * functions that work on an existing image open it by its path and close it before they return, so
 * only the path passes between calls. Whole files go through a drive that is formatted and written
 * like a real one, single sectors go straight to the image, and the tight G64 is laid out by hand
 * from the sectors of a D64.
 */
#include "support/disk_images.h"

#include "media/image/gcr.h"
#include "media/vdrive/command.h"
#include "media/vdrive/vdrive.h"
#include "services/bytes.h"
#include "support/scratch.h"

#include <algorithm>
#include <memory>
#include <random>
#include <stdexcept>

namespace {

void require(bool condition, const std::string& what) {
    if (!condition)
        throw std::runtime_error("disk fixture: cannot " + what);
}

/// An image that is open for writing, as a G64 is only while it has a surface.
struct open_disk_t {
    // Declared before the image and so destroyed after it, because the image holds a plain pointer
    // to this surface.
    std::unique_ptr<gcr_t> surface;
    std::unique_ptr<disk_image_t> image;

    explicit open_disk_t(const std::string& path) : image(disk_image_open(path)) {
        require(image != nullptr, "open " + path);
        if (image->type == DISK_IMAGE_TYPE_G64) {
            surface = std::make_unique<gcr_t>();
            image->gcr = surface.get();
            require(disk_image_read_gcr_image(*image), "load the tracks of " + path);
        }
    }
};

/// A drive that is on no bus.
struct private_drive_t : open_disk_t {
    // Being a member of the derived class, the drive is destroyed before the image and the surface
    // in the base.
    vdrive_t vdrive;

    explicit private_drive_t(const std::string& path) : open_disk_t(path) {
        vdrive_init(vdrive, 100);
        require(vdrive_attach_image(*image, vdrive), "attach " + path);
    }
};

} // namespace

std::string make_blank_disk(const std::string& file_name, disk_image_type_t type) {
    std::string path = scratch_path(file_name);
    require(disk_image_create(path, type), "create " + path);
    return path;
}

std::string make_disk(const std::string& file_name, const std::vector<disk_file_t>& files,
                      disk_image_type_t type) {
    std::string path = make_blank_disk(file_name, type);
    private_drive_t drive(path);
    // A blank image is all zeros, so it needs this format before a file can be saved.
    require(vdrive_command_execute(drive.vdrive, "N:TEST DISK,ID") == dos_ok, "format " + path);
    for (const disk_file_t& file : files) {
        // The results are or-ed together, so a failed write in the middle is not hidden by the
        // good ones after it.
        int status = vdrive_open(drive.vdrive, file.name, save_channel);
        for (const uint8_t byte : file.contents)
            status |= vdrive_write(drive.vdrive, byte, save_channel);
        status |= vdrive_close(drive.vdrive, save_channel);
        require(status == serial_ok, "save " + file.name);
    }
    return path;
}

std::string make_tight_g64(const std::string& file_name, const std::string& d64) {
    constexpr int tracks = standard_1541_tracks;
    constexpr uint32_t longest = gcr_zone_track_size[3];
    constexpr g64_layout_t layout{.longest_track = longest};
    // The BAM of a 1541 disk is block 18/0. It holds the ID that each sector header repeats.
    constexpr int bam_track = 18;
    constexpr size_t bam_disk_id = 0xa2;

    const sector_t bam = read_disk_sector(d64, bam_track, 0);
    // The start of the record after the last one is the file's length: 684 + 35 * (2 + longest)
    // bytes. Table entries that the loop does not fill stay 0, which in a G64 means that the half
    // track is absent.
    bytes_t file(layout.record(tracks + 1));
    std::ranges::copy(std::string_view("GCR-1541"), file.begin());
    file[layout.half_tracks_offset] = layout.half_tracks;
    put_le16(file, layout.max_size_offset, u16(longest));
    for (int track = 1; track <= tracks; ++track) {
        const size_t record = layout.record(track);
        const int zone = gcr_speed_zone(track);
        // Entries of whole tracks are 8 bytes apart: track 18 has its offset at 12 + 8 * 17 = 148
        // and its speed at 348 + 8 * 17 = 484.
        put_le32(file, layout.offset_entry(track), u32(record));
        put_le32(file, layout.speed_entry(track), zone);
        put_le16(file, record, u16(gcr_zone_track_size[zone]));
        // Gap bytes, not sync, fill the track behind its last sector.
        const auto gcr =
            std::span(file).subspan(record + layout.length_size, gcr_zone_track_size[zone]);
        // The span covers only this zone's track length, so the rest of a shorter track's record
        // stays zero.
        std::ranges::fill(gcr, 0x55);
        // The number of sectors depends on the track, so the loop runs until the D64 has no sector
        // of that number.
        for (int sector = 0; disk_image_check_sector(DISK_IMAGE_TYPE_D64, track, sector); ++sector)
            gcr_convert_sector_to_gcr(gcr_make_block(read_disk_sector(d64, track, sector)),
                                      gcr.subspan(sector * gcr_sector_size), track, sector,
                                      bam[bam_disk_id], bam[bam_disk_id + 1]);
    }
    return write_file(file_name, file);
}

std::optional<std::vector<uint8_t>> read_disk_file(const std::string& path,
                                                   const std::string& name) {
    private_drive_t drive(path);
    if (vdrive_open(drive.vdrive, name, load_channel) != serial_ok)
        return std::nullopt;
    std::vector<uint8_t> contents;
    // Any status but serial_ok ends the loop, so a read error shortens the result and does not
    // throw.
    for (uint8_t byte = 0; vdrive_read(drive.vdrive, byte, load_channel) == serial_ok;)
        contents.push_back(byte);
    return contents;
}

sector_t read_disk_sector(const std::string& path, int track, int sector) {
    sector_t data;
    // The temporary disk lives until the end of this statement, so the image is closed again
    // before the data is returned.
    require(disk_image_read_sector(*open_disk_t(path).image, data, track, sector), "read a sector");
    return data;
}

void patch_disk_sector(const std::string& path, int track, int sector, int offset,
                       const std::vector<uint8_t>& bytes) {
    sector_t data = read_disk_sector(path, track, sector);
    // The bytes may end exactly at the sector's end: in 256 bytes, two bytes fit at offset 254 but
    // not at 255.
    require(offset + bytes.size() <= data.size(), "patch beyond a sector");
    std::ranges::copy(bytes, data.begin() + offset);
    require(disk_image_write_sector(*open_disk_t(path).image, data, track, sector),
            "write a sector");
}

std::vector<uint8_t> patterned_bytes(size_t size, unsigned seed) {
    std::minstd_rand random(seed);
    std::vector<uint8_t> bytes(size);
    // The standard fixes this generator's sequence, so a seed gives the same bytes with every
    // library.
    std::ranges::generate(bytes, [&] { return u8(random() >> 8); });
    return bytes;
}
