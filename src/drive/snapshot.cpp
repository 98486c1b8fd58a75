// The drives' part of a snapshot: the module "DRIVE", and the order of all their other modules.

#include "drive/chips/wiring.h"
#include "drive/control.h"
#include "drive/drive.h"
#include "drive/parallel_cable.h"
#include "drive/snapshot_media.h"
#include "drive/status.h"
#include "drive/surface.h"
#include "drive/unit.h"
#include "media/attach.h"

#include <algorithm>

namespace {

constexpr char module_name[] = "DRIVE";

/// The first unit that has only a virtual drive.
constexpr int first_virtual_unit = 10;

/// The module stores a speed zone as this multiple of its number.
constexpr uint32_t zone_stride = 4096;
constexpr uint32_t zones = 4;

/// A unit's fields in "DRIVE", which are checked before any of them is used.
struct record_t {
    int type = DRIVE_TYPE_NONE;
    int clock_frequency = 1;
    int idle_method = 0;
    int extend_image_policy = 0;
    int parallel_cable_enabled = 0;
    uint32_t zone_index = 0;
    drive_head_t head;
    drive_disk_t disk;
};

using records_t = std::array<record_t, 2>;

record_t make_record(const drive_t& unit) {
    return {
        // A unit that has no ROM has no state to restore either.
        .type = unit.rom.present ? unit.type : DRIVE_TYPE_NONE,
        .clock_frequency = unit.clock_frequency,
        .idle_method = unit.idle_method,
        .extend_image_policy = unit.extend_image_policy,
        .parallel_cable_enabled = unit.parallel_cable_enabled,
        .zone_index = unit.head.speed_zone * zone_stride,
        .head = unit.head,
        .disk = unit.disk,
    };
}

void transfer(snapshot_module_t& m, record_t& record) {
    drive_head_t& head = record.head;
    drive_disk_t& disk = record.disk;
    snapshot_module_dword(m, head.accum);
    snapshot_module_dword(m, disk.attach_clk.start);
    snapshot_module_dword(m, head.bits_moved);
    snapshot_module_byte(m, head.byte_ready);
    snapshot_module_byte(m, record.clock_frequency);
    snapshot_module_word(m, head.current_half_track);
    snapshot_module_dword(m, disk.detach_clk.start);
    snapshot_module_byte(m, disk.disk_id1);
    snapshot_module_byte(m, disk.disk_id2);
    snapshot_module_byte(m, record.extend_image_policy);
    snapshot_module_byte(m, head.finish_byte);
    snapshot_module_dword(m, head.gcr_head_offset);
    snapshot_module_byte(m, head.gcr_read);
    snapshot_module_byte(m, head.gcr_write_value);
    snapshot_module_byte(m, record.idle_method);
    snapshot_module_byte(m, head.last_mode);
    snapshot_module_byte(m, record.parallel_cable_enabled);
    snapshot_module_byte(m, disk.read_only);
    snapshot_module_dword(m, head.rotation_last_clk);
    snapshot_module_dword(m, record.zone_index);
    snapshot_module_dword(m, record.type);
}

bool transfer(snapshot_module_t& m, int& sync_factor, records_t& records) {
    snapshot_module_dword(m, sync_factor);
    for (record_t& record : records)
        transfer(m, record);
    return snapshot_module_close(m);
}

bool is_valid(const record_t& record) {
    return drive_type_is_known(record.type) &&
           (record.clock_frequency == 1 || record.clock_frequency == 2) &&
           record.idle_method <= idle_trap && record.extend_image_policy <= extend_on_access &&
           record.zone_index % zone_stride == 0 && record.zone_index / zone_stride < zones &&
           record.head.bits_moved < 8 && record.head.accum <= 0xFFFF;
}

/// A dual drive is restored only as unit 8.
bool is_to_run(const drive_t& unit, int type) {
    return type != DRIVE_TYPE_NONE && !(unit.dnr == 1 && drive_model(type).is_dual());
}

bool can_restore(const records_t& records, snapshot_t& snapshot) {
    if (!std::ranges::all_of(records, is_valid))
        return false;
    for (const drive_t& unit : drive) {
        const drive_model_t& model = drive_model(records[unit.dnr].type);
        const bool has_rom =
            drive_rom_loaded(model) || drive_has_rom_snapshot_module(unit, snapshot);
        if (is_to_run(unit, model.type) && !(has_rom && drive_common.init_done)) {
            drive_rom_report_missing(model);
            return false;
        }
    }
    return drive_common.init_done;
}

void restore_record(drive_t& unit, const record_t& record) {
    // It must not run until it is whole, and attaching an imported disk would let it.
    unit.enable = false;
    unit.type = record.type;
    unit.clock_frequency = record.clock_frequency;
    unit.idle_method = record.idle_method;
    unit.extend_image_policy = record.extend_image_policy;
    unit.parallel_cable_enabled = record.parallel_cable_enabled;
    unit.disk = record.disk;
    unit.head = record.head;
    unit.head.speed_zone = static_cast<int>(record.zone_index / zone_stride);
    // The disk must stand still until VIA2 says otherwise.
    unit.head.motor_on = false;
    drive_set_half_track(unit, record.head.current_half_track);

    drive_setup_rom_image(unit);
    drive_mem_init(unit);
    parallel_cable_drive_write(unit, 0xFF, false);
}

/// Restoring a 1571's port or any unit's disk puts the head at the start of its track.
void restore_head_position(drive_head_t& head, const drive_head_t& stored) {
    const uint32_t size = u32(head.gcr_track.size());
    head.gcr_head_offset = size != 0 ? stored.gcr_head_offset % size : 0;
    head.accum = stored.accum;
    head.bits_left = head.bits_moved = stored.bits_moved;
}

bool write_board(drive_t& unit, snapshot_t& snapshot) {
    const drive_model_t& model = unit.model();
    drive_cpu_write_snapshot_module(unit, snapshot);
    if (model.has_vias()) {
        via_write_snapshot_module(unit.via1, snapshot);
        via_write_snapshot_module(unit.via2, snapshot);
    }
    if (model.has_riots()) {
        riot_write_snapshot_module(unit.riot1, snapshot);
        riot_write_snapshot_module(unit.riot2, snapshot);
        fdc_write_snapshot_module(unit, snapshot);
    }
    if (model.board == drive_board_t::vias_and_cia)
        return cia_write_snapshot_module(unit.cia1571, snapshot);
    return model.board != drive_board_t::cia || cia_write_snapshot_module(unit.cia1581, snapshot);
}

bool write_disk(drive_t& unit, snapshot_t& snapshot) {
    drive_write_gcrimage_snapshot_module(unit, snapshot);
    return drive_write_image_snapshot_module(unit, snapshot);
}

bool read_board(drive_t& unit, snapshot_t& snapshot) {
    const drive_model_t& model = unit.model();
    if (!drive_cpu_read_snapshot_module(unit, snapshot))
        return false;
    if (model.has_riots()) {
        return riot_read_snapshot_module(unit.riot1, snapshot) &&
               riot_read_snapshot_module(unit.riot2, snapshot) &&
               fdc_read_snapshot_module(unit, snapshot);
    }
    if (model.has_vias()) {
        return via_read_snapshot_module(unit.via1, snapshot) &&
               via_read_snapshot_module(unit.via2, snapshot) &&
               (model.board == drive_board_t::vias ||
                cia_read_snapshot_module(unit.cia1571, snapshot));
    }
    if (!cia_read_snapshot_module(unit.cia1581, snapshot))
        return false;
    cia1581_restore_ports(unit);
    return true;
}

bool read_unit(drive_t& unit, snapshot_t& snapshot) {
    return (!is_to_run(unit, unit.type) || read_board(unit, snapshot)) &&
           drive_read_image_snapshot_module(unit, snapshot) &&
           drive_read_gcrimage_snapshot_module(unit, snapshot) &&
           drive_read_rom_snapshot_module(unit, snapshot);
}

/// Even after a failure each unit is left either stopped, or running on its own disk.
bool restore_units(const records_t& records, snapshot_t& snapshot) {
    for (drive_t& unit : drive)
        restore_record(unit, records[unit.dnr]);
    const bool restored = read_unit(drive[0], snapshot) && read_unit(drive[1], snapshot);
    for (drive_t& unit : drive) {
        if (is_to_run(unit, unit.type))
            drive_enable(unit);
        else
            drive_disable(unit);
        restore_head_position(unit.head, records[unit.dnr].head);
        if (!restored)
            drive_cpu_reset(unit);
    }
    drive_update_ui_status();
    return restored;
}

} // namespace

bool drive_write_snapshot_module(snapshot_t& snapshot, bool save_disks, bool save_roms) {
    if (!drive_has_serial_bus())
        return file_system_write_snapshot_module(snapshot, first_disk_unit);
    if (!file_system_write_snapshot_module(snapshot, first_virtual_unit))
        return false;

    for (drive_t& unit : drive) {
        drive_gcr_data_writeback(unit);
        // No module has a place for a reset that still waits.
        if (unit.enable)
            drive_cpu_take_pending_reset(unit);
    }
    records_t records = {make_record(drive[0]), make_record(drive[1])};
    snapshot_module_t m = snapshot_module_create(snapshot, module_name, drive_module_version);
    transfer(m, drive_common.sync_factor, records);

    for (drive_t& unit : drive) {
        if (unit.enable && !write_board(unit, snapshot))
            return false;
    }
    if (save_disks && !(write_disk(drive[0], snapshot) && write_disk(drive[1], snapshot)))
        return false;
    for (drive_t& unit : drive) {
        if (save_roms && unit.enable)
            drive_write_rom_snapshot_module(unit, snapshot);
    }
    return true;
}

bool drive_read_snapshot_module(snapshot_t& snapshot) {
    auto m = drive_module_open(snapshot, module_name);
    if (!m) {
        drive_set_true_emulation(0);
        return true;
    }

    for (drive_t& unit : drive)
        drive_leave_track(unit);
    // What the module does not hold stays as it is.
    records_t records = {make_record(drive[0]), make_record(drive[1])};
    int sync_factor = 0;
    if (!transfer(*m, sync_factor, records) || !can_restore(records, snapshot))
        return false;

    drive_common.true_emulation = 1;
    drive_common.sync_factor = sync_factor;
    drive_apply_sync_factor();
    if (!restore_units(records, snapshot))
        return false;
    file_system_read_snapshot_module(snapshot, first_virtual_unit);
    return true;
}
