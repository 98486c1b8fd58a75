// The GCR mechanism: a disk that turns under a head, as the 1541, 1571 and 2031 have it.
//
// Nothing happens per cycle. Whoever looks at the head first turns the disk by as many whole bytes
// as have passed since the last look.

#pragma once

#include "core/clk.h"
#include "drive/interval.h"

#include <cstdint>
#include <span>

struct drive_t;

/// Track 18, where a 1541 disk has its directory.
constexpr int directory_half_track = 36;

/// Track 38, beside the directory of an 8050 disk.
constexpr int ieee_directory_half_track = 76;

/// The bits of `drive_read_sync_wps`, as VIA2's port B has them.
constexpr uint8_t sense_writable = 0x10;
constexpr uint8_t sense_no_sync = 0x80;

/// The values of the mode line, as VIA2's control register has them.
enum drive_mode_t : uint8_t { drive_mode_write = 0x00, drive_mode_read = 0x20 };

struct drive_head_t {
    /// Half track 2 is track 1; an odd one reads the track below. A 1571's second side starts
    /// at 72.
    int current_half_track = directory_half_track;

    /// The bytes of one revolution, and the one under the head. An empty track reads as zeros.
    std::span<uint8_t> gcr_track;
    uint32_t gcr_head_offset = 0;
    /// The track has been written to since it was last saved.
    bool gcr_dirty_track = false;

    uint8_t gcr_read = 0;
    uint8_t gcr_write_value = 0x55;

    bool motor_on = false;
    bool byte_ready_enabled = false;
    /// A byte outside a SYNC mark has passed, and the processor has not yet acknowledged it.
    bool byte_ready = true;
    /// Byte ready as a 1571 shows it on VIA1's port A. It comes with `byte_ready`, and goes with it
    /// when the data byte is read or an instruction leaves V clear; but such an instruction takes
    /// away only the bytes that someone has looked at, so that a byte arriving while a BIT reads
    /// the port is there for the next one.
    bool byte_ready_port = true;

    /// A new mode takes effect at the end of the byte under the head, if `finish_byte` is set.
    drive_mode_t read_write_mode = drive_mode_read;
    drive_mode_t last_mode = drive_mode_read;
    bool finish_byte = false;

    int speed_zone = 0;

    /// When the head last reached a new byte, and how many bits into that byte it was then.
    clk_t rotation_last_clk = 0;
    uint32_t bits_moved = 0;
    uint32_t accum = 0;     ///< And a fraction of a bit more, in 65536ths.
    uint32_t bits_left = 0; ///< How many bits of the byte had passed at the last look.

    /// The disk turns, and the processor is told of its bytes.
    [[nodiscard]] bool byte_ready_active() const { return motor_on && byte_ready_enabled; }
};

/// The disk in the drive. The DOS notices a change of disks by the flicker of the write-protect
/// light barrier as one slides out and another in.
struct drive_disk_t {
    bool gcr_image_loaded = false;
    bool read_only = false;
    uint8_t disk_id1 = 0;
    uint8_t disk_id2 = 0;
    bool ask_extend_disk_image = false;
    /// The user has been told that something the drive wrote has no place in the image.
    bool told_of_lost_track = false;

    interval_t detach_clk;        ///< A disk slides out.
    interval_t attach_detach_clk; ///< The drive stands empty between two disks.
    interval_t attach_clk;        ///< A disk slides in.
    /// The light barrier is to flicker once more.
    bool wps_change_pending = false;
};

/// Turns the disk up to the drive's clock, reading or writing what passes. While byte ready is not
/// active it does nothing, and the next call that does makes up for the time.
void drive_rotate_disk(drive_t& unit);

/// Forgets the part of a byte that has passed, as it must when the drive's clock rate changes.
void drive_init_rotation(drive_t& unit);

/// Ends any writing and counts the rotation from now, as it must when the drive's clock restarts.
void drive_restart_rotation(drive_t& unit);

/// Moves the mechanism's clocks back along with the drive's.
void drive_rebase_rotation(drive_t& unit, clk_t sub);

/// Returns the byte under the head.
uint8_t drive_read_gcr(drive_t& unit);

/// Returns the bits `sense_no_sync` and `sense_writable`.
uint8_t drive_read_sync_wps(drive_t& unit);

/// Takes the byte-ready enable from CA2 and the mode from CB2 of VIA2's control register.
void drive_apply_via2_pcr(drive_t& unit, uint8_t pcr);

/// Puts the head at the start of a track, as far out or in as it can go. Nothing is saved.
void drive_set_half_track(drive_t& unit, int half_track);

/// Saves a written track, and moves the head in (1) or out (-1) by half a track.
void drive_move_head(drive_t& unit, int step);

/// Saves a written track, and switches to the 1571's lower (0) or upper (1) head.
void drive_set_1571_side(drive_t& unit, int side);

/// Switches the 1571 between 1 and 2 MHz.
void drive_set_1571_sync_factor(drive_t& unit, bool two_mhz);
