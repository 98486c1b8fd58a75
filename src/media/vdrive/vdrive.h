// The virtual drive: Commodore's DOS working directly on a disk image, with no drive CPU. This
// header has the drive and its sixteen channels; command.h has the commands of channel 15, bam.h
// the allocation of blocks and dir.h the directory.
#pragma once

#include "media/bus/serial.h"
#include "media/image/disk_image.h"
#include "media/vdrive/block.h"
#include "media/vdrive/dir_entry.h"
#include "media/vdrive/dos.h"
#include "media/vdrive/format.h"
#include "media/vdrive/listing.h"
#include "services/log.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

/// A channel opened with "#": a buffer for the block commands.
struct vdrive_direct_t {
    sector_t data{};
    int position = 0;
};

/// A channel that follows a file's chain of blocks.
struct vdrive_reader_t {
    sector_t data{};
    int position = first_data_byte;
    std::set<block_t> visited;
    /// The chain has led to a block that cannot be read, and the file goes no further.
    bool broken = false;
    /// The bus has been told so, with the end of the file.
    bool break_reported = false;
};

/// A channel that writes a new file. The file enters the directory when it is closed.
struct vdrive_writer_t {
    dir_entry_t entry;
    sector_t data{};
    int position = first_data_byte;
    /// The blocks taken so far; `data` belongs in the last one.
    std::vector<block_t> blocks;
    /// Once a byte is refused so are all later ones, or the file would have a hole.
    dos_code_t refusal = dos_ok;
};

using vdrive_buffer_t =
    std::variant<std::monostate, listing_t, vdrive_direct_t, vdrive_reader_t, vdrive_writer_t>;

/// The header and BAM sectors of a disk, in the order of its format's `bam_blocks`.
using bam_t = std::array<sector_t, max_bam_blocks>;

struct vdrive_t {
    int unit = 0;

    /// The disk in the drive, or null. `format`, `tracks` and `bam` describe it.
    disk_image_t* image = nullptr;
    const vdrive_format_t* format = nullptr;
    int tracks = 0;
    bam_t bam{};
    /// The same sectors as this drive last read or wrote them.
    bam_t stored_bam{};

    std::array<vdrive_buffer_t, command_channel> channels;
    /// The command line that channel 15 has received so far.
    std::string command;
    dos_status_t status;

    bool is_write_protected() const { return image && image->read_only; }

    // These four need a disk.

    int sectors_on(int track) const {
        return track <= tracks ? disk_image_sector_per_track(format->type, track) : 0;
    }
    bool has_block(block_t block) const {
        return block.sector >= 0 && block.sector < sectors_on(block.track);
    }
    bool read_block(block_t block, sector_t& data) const {
        return disk_image_read_sector(*image, data, block.track, block.sector);
    }
    bool write_block(block_t block, const sector_t& data);
};

/// The log "VDrive", which `vdrive_init` opens.
extern log_t vdrive_log;

/// Switches a drive on: it forgets its channels without closing them and reports its version. A
/// disk stays where it is.
void vdrive_init(vdrive_t& vdrive, int unit);

/// Puts the drive that `file_system_get_vdrive` gives for a unit on the bus.
void vdrive_setup_device(int unit);

/// Inserts a disk, which must outlive its stay. It fails if the BAM cannot be read.
bool vdrive_attach_image(disk_image_t& image, vdrive_t& vdrive);

/// Takes the disk out, if there is one, and with it every file that is open on it.
void vdrive_detach_image(vdrive_t& vdrive);

// The bus operations. They answer in the kernal's status bits.

int vdrive_open(vdrive_t& vdrive, std::string_view name, int channel);
int vdrive_read(vdrive_t& vdrive, uint8_t& byte, int channel);
int vdrive_write(vdrive_t& vdrive, uint8_t byte, int channel);
int vdrive_close(vdrive_t& vdrive, int channel);
void vdrive_flush(vdrive_t& vdrive, int channel);

/// Closes one of the channels 0 to 14, and returns what kept its file from being stored.
dos_code_t vdrive_close_channel(vdrive_t& vdrive, int channel);

/// Closes the channels 0 to 14, and returns the first failure.
dos_code_t vdrive_close_all_channels(vdrive_t& vdrive);

/// Frees the channels 0 to 14 as a drive does whose disk is taken out or whose power goes: a file
/// that is being written lists as unclosed, with the blocks that it has been sent so far.
void vdrive_cut_all_channels(vdrive_t& vdrive);
