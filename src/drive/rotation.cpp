#include "drive/rotation.h"

#include "drive/surface.h"
#include "drive/unit.h"
#include "services/bytes.h"

#include <algorithm>
#include <utility>

namespace {

/// Bits a second in each speed zone.
constexpr std::array<uint32_t, 4> bit_rates = {250000, 266667, 285714, 307692};

constexpr int first_half_track = 2;
constexpr int last_half_track = 84;
constexpr int half_tracks_per_side = 70;

/// The cycles that a disk takes to slide out, that the drive then stands empty, and that the next
/// disk takes to slide in. The last two both count from the attach.
constexpr clk_t detach_cycles = 400000;
constexpr clk_t attach_detach_cycles = 800000;
constexpr clk_t attach_cycles = 1200000;

constexpr uint8_t sync_byte = 0xFF;

/// Returns the bits, in 65536ths, that pass in a number of drive cycles. Time is converted in spans
/// of at most 4095 cycles, and each span's result is rounded down.
uint64_t bits_passing(const drive_t& unit, clk_t cycles) {
    constexpr clk_t span = 4095;
    const uint64_t rate = bit_rates[unit.head.speed_zone] >> (unit.clock_frequency - 1);
    const auto convert = [rate](clk_t length) { return (rate * length << 16) / 1000000; };
    if (cycles < span) [[likely]]
        return convert(cycles);
    return cycles / span * convert(span) + convert(cycles % span);
}

/// Lets whole bytes pass under the head in the mode that is in force.
void pass_bytes(drive_head_t& head, uint32_t count) {
    const uint32_t size = u32(head.gcr_track.size());
    if (size == 0) {
        head.gcr_read = 0;
        return;
    }
    const uint32_t start = head.gcr_head_offset;
    // A division for every byte would cost more than the rest of the turn; most bytes do not wrap.
    const uint32_t end = start + count;
    head.gcr_head_offset = end < size ? end : end % size;
    if (head.last_mode != drive_mode_write) {
        head.gcr_read = head.gcr_track[head.gcr_head_offset];
        return;
    }
    head.gcr_dirty_track = true;
    for (uint32_t i = 0; i < std::min(count, size); ++i)
        head.gcr_track[(start + i) % size] = head.gcr_write_value;
}

/// A SYNC mark is a run of ten or more ones.
bool sync_found(const drive_head_t& head) {
    const std::span<const uint8_t> track = head.gcr_track;
    const size_t offset = head.gcr_head_offset;
    if (track.empty() || track[offset] != sync_byte || head.last_mode == drive_mode_write)
        return false;
    const uint8_t previous = offset == 0 ? track.back() : track[offset - 1];
    const uint8_t next = offset + 1 == track.size() ? track.front() : track[offset + 1];
    return previous == sync_byte || (head.bits_left >= 2 && (next & 0xC0) == 0xC0);
}

bool senses_writable(drive_disk_t& disk, clk_t now) {
    if (disk.detach_clk.lasts(detach_cycles, now))
        return true;
    if (disk.attach_detach_clk.lasts(attach_detach_cycles, now))
        return false;
    if (disk.attach_clk.lasts(attach_cycles, now))
        return true;
    if (!disk.gcr_image_loaded)
        return false;
    if (std::exchange(disk.wps_change_pending, false))
        return disk.read_only;
    return !disk.read_only;
}

} // namespace

void drive_rotate_disk(drive_t& unit) {
    drive_head_t& head = unit.head;
    if (!head.byte_ready_active())
        return;

    // A look that finds no whole byte notes how far into the byte the head is, and changes nothing
    // else: the next look counts the same cycles again, from the last byte and its fraction.
    const uint64_t passed = head.accum + bits_passing(unit, unit.clk - head.rotation_last_clk);
    head.bits_left = head.bits_moved + u32(passed >> 16);
    uint32_t bytes = head.bits_left / 8;
    if (bytes == 0)
        return;

    head.rotation_last_clk = unit.clk;
    head.accum = u16(passed);
    head.bits_moved = head.bits_left %= 8;
    if (std::exchange(head.finish_byte, false)) {
        pass_bytes(head, 1);
        --bytes;
        head.last_mode = head.read_write_mode;
    }
    pass_bytes(head, bytes);
    if (!sync_found(head))
        head.byte_ready = head.byte_ready_port = true;
}

void drive_init_rotation(drive_t& unit) {
    unit.head.bits_moved = 0;
    unit.head.accum = 0;
}

void drive_restart_rotation(drive_t& unit) {
    drive_head_t& head = unit.head;
    head.rotation_last_clk = unit.clk;
    head.finish_byte = false;
    head.read_write_mode = head.last_mode = drive_mode_read;
}

void drive_rebase_rotation(drive_t& unit, clk_t sub) {
    unit.head.rotation_last_clk -= sub;
    drive_disk_t& disk = unit.disk;
    for (interval_t* interval : {&disk.attach_clk, &disk.detach_clk, &disk.attach_detach_clk})
        interval->rebase(sub);
}

uint8_t drive_read_gcr(drive_t& unit) {
    // The head reads nothing from a disk that is still sliding in.
    drive_disk_t& disk = unit.disk;
    if (disk.attach_clk.pending()) {
        if (disk.attach_clk.lasts(attach_cycles, unit.clk))
            unit.head.gcr_read = 0;
    } else if (disk.attach_detach_clk.pending()) {
        if (disk.attach_detach_clk.lasts(attach_detach_cycles, unit.clk))
            unit.head.gcr_read = 0;
    } else {
        drive_rotate_disk(unit);
    }
    return unit.head.gcr_read;
}

uint8_t drive_read_sync_wps(drive_t& unit) {
    drive_rotate_disk(unit);
    return (sync_found(unit.head) ? 0 : sense_no_sync) |
           (senses_writable(unit.disk, unit.clk) ? sense_writable : 0);
}

void drive_apply_via2_pcr(drive_t& unit, uint8_t pcr) {
    unit.head.read_write_mode = (pcr & via_pcr_cb2_high) != 0 ? drive_mode_read : drive_mode_write;
    unit.head.byte_ready_enabled = (pcr & via_pcr_ca2_high) != 0;
}

void drive_set_half_track(drive_t& unit, int half_track) {
    if (unit.type == DRIVE_TYPE_1571)
        half_track = std::min(half_track, 2 * half_tracks_per_side);
    else if (unit.model().has_vias())
        half_track = std::min(half_track, last_half_track);

    drive_head_t& head = unit.head;
    head.current_half_track = std::max(half_track, first_half_track);
    head.gcr_head_offset = 0;
    if (unit.gcr) {
        // The mechanisms that have no use for the surface reach further than it does.
        const int index = std::min(head.current_half_track / 2, gcr_max_tracks) - 1;
        head.gcr_track = std::span(unit.gcr->data[index]).first(unit.gcr->track_size[index]);
    }
}

void drive_move_head(drive_t& unit, int step) {
    drive_gcr_data_writeback(unit);
    const int half_track = unit.head.current_half_track + step;
    const bool leaves_side = unit.type == DRIVE_TYPE_1571 && half_track == half_tracks_per_side + 1;
    if (!leaves_side)
        drive_set_half_track(unit, half_track);
}

void drive_set_1571_side(drive_t& unit, int side) {
    drive_rotate_disk(unit);
    drive_gcr_data_writeback(unit);
    int half_track = unit.head.current_half_track;
    if (half_track > half_tracks_per_side)
        half_track -= half_tracks_per_side;
    drive_set_half_track(unit, half_track + side * half_tracks_per_side);
}

void drive_set_1571_sync_factor(drive_t& unit, bool two_mhz) {
    drive_rotate_disk(unit);
    drive_init_rotation(unit);
    unit.clock_frequency = two_mhz ? 2 : 1;
}
