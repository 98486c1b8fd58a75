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
    unit_settings_t settings;
    uint32_t zone_index = 0;
    drive_head_t head;
    drive_disk_t disk;
};

using records_t = std::array<record_t, 2>;

record_t make_record(const drive_t& unit) {
    unit_settings_t settings = unit.settings();
    // A unit that has no ROM has no state to restore either.
    if (!unit.rom.present)
        settings.type = DRIVE_TYPE_NONE;
    record_t record = {
        .settings = settings,
        .zone_index = unit.head.speed_zone * zone_stride,
        .head = unit.head,
        .disk = unit.disk,
    };
    // A disk that went in while the unit was of another model has told the mechanism nothing, but
    // its controller knows its tab.
    if (const disk_image_t* image = unit.controller_image())
        record.disk.read_only = image->read_only;
    return record;
}

void transfer(snapshot_module_t& m, record_t& record) {
    unit_settings_t& settings = record.settings;
    drive_head_t& head = record.head;
    drive_disk_t& disk = record.disk;
    snapshot_module_dword(m, head.accum);
    snapshot_module_dword(m, disk.attach_clk.start);
    snapshot_module_dword(m, head.bits_moved);
    snapshot_module_byte(m, head.byte_ready);
    snapshot_module_byte(m, settings.clock_frequency);
    snapshot_module_word(m, head.current_half_track);
    snapshot_module_dword(m, disk.detach_clk.start);
    snapshot_module_byte(m, disk.disk_id1);
    snapshot_module_byte(m, disk.disk_id2);
    snapshot_module_byte(m, settings.extend_image_policy);
    snapshot_module_byte(m, head.finish_byte);
    snapshot_module_dword(m, head.gcr_head_offset);
    snapshot_module_byte(m, head.gcr_read);
    snapshot_module_byte(m, head.gcr_write_value);
    snapshot_module_byte(m, settings.idle_method);
    snapshot_module_byte(m, head.last_mode);
    snapshot_module_byte(m, settings.parallel_cable_enabled);
    snapshot_module_byte(m, disk.read_only);
    snapshot_module_dword(m, head.rotation_last_clk);
    snapshot_module_dword(m, record.zone_index);
    snapshot_module_dword(m, settings.type);
}

bool transfer(snapshot_module_t& m, int& sync_factor, records_t& records) {
    snapshot_module_dword(m, sync_factor);
    for (record_t& record : records)
        transfer(m, record);
    return snapshot_module_close(m);
}

bool is_valid(const record_t& record) {
    const unit_settings_t& settings = record.settings;
    return drive_type_is_known(settings.type) &&
           (settings.clock_frequency == 1 || settings.clock_frequency == 2) &&
           settings.idle_method <= idle_trap && settings.extend_image_policy <= extend_on_access &&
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
        const drive_model_t& model = drive_model(records[unit.dnr].settings.type);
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
    unit.settings() = record.settings;
    unit.disk = record.disk;
    unit.head = record.head;
    unit.head.byte_ready_port = record.head.byte_ready;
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

/// Whatever the reading has put into the drive, and whatever disks this machine has seen before,
/// the disk slides in and out only as the stored clocks say. A disk that went in while the one
/// before was still sliding out began the empty spell as it began to slide in; and behind a disk
/// that is still sliding in, the light barrier is yet to flicker once, for the flicker comes as it
/// ends. (An empty spell whose disk has ended sliding out, and a flicker due behind a disk that
/// went in at clock 0, leave no trace in the stored clocks, and are lost.) The disk's ID is the one
/// it had when it was put in, though its surface has been built anew.
void restore_disk_change(drive_disk_t& disk, const drive_disk_t& stored, clk_t now) {
    disk.disk_id1 = stored.disk_id1;
    disk.disk_id2 = stored.disk_id2;
    disk.attach_clk = stored.attach_clk;
    disk.detach_clk = stored.detach_clk;
    const bool in_after_out = stored.attach_clk.pending() && stored.detach_clk.pending() &&
                              now - stored.detach_clk.start >= now - stored.attach_clk.start;
    disk.attach_detach_clk = in_after_out ? stored.attach_clk : interval_t{};
    disk.wps_change_pending = stored.attach_clk.pending();
}

/// One of the modules of a unit's board, which each board lists in the order of the file. Each
/// chip names its own module.
struct board_module_t {
    bool (*write)(drive_t& unit, snapshot_t& snapshot);
    bool (*read)(drive_t& unit, snapshot_t& snapshot);
};

constexpr board_module_t cpu_module{drive_cpu_write_snapshot_module,
                                    drive_cpu_read_snapshot_module};

/// The module of one of a unit's chips, written and read by the chip's own module functions.
template <auto chip, auto write, auto read>
constexpr board_module_t chip_module() {
    return {[](drive_t& unit, snapshot_t& snapshot) { return write(unit.*chip, snapshot); },
            [](drive_t& unit, snapshot_t& snapshot) { return read(unit.*chip, snapshot); }};
}

constexpr board_module_t via1_module =
    chip_module<&drive_t::via1, via_write_snapshot_module, via_read_snapshot_module>();
constexpr board_module_t via2_module =
    chip_module<&drive_t::via2, via_write_snapshot_module, via_read_snapshot_module>();
constexpr board_module_t cia1571_module =
    chip_module<&drive_t::cia1571, cia_write_snapshot_module, cia_read_snapshot_module>();
constexpr board_module_t riot1_module =
    chip_module<&drive_t::riot1, riot_write_snapshot_module, riot_read_snapshot_module>();
constexpr board_module_t riot2_module =
    chip_module<&drive_t::riot2, riot_write_snapshot_module, riot_read_snapshot_module>();

/// The 1581's CIA puts out its ports once it is restored.
constexpr board_module_t cia1581_module{
    [](drive_t& unit, snapshot_t& snapshot) {
        return cia_write_snapshot_module(unit.cia1581, snapshot);
    },
    [](drive_t& unit, snapshot_t& snapshot) {
        if (!cia_read_snapshot_module(unit.cia1581, snapshot))
            return false;
        cia1581_restore_ports(unit);
        return true;
    },
};

/// Written for every unit of these models, whose controller a reset has started.
constexpr board_module_t fdc_module{fdc_write_snapshot_module, fdc_read_snapshot_module};

constexpr board_module_t vias_board[] = {cpu_module, via1_module, via2_module};
constexpr board_module_t vias_and_cia_board[] = {cpu_module, via1_module, via2_module,
                                                 cia1571_module};
constexpr board_module_t cia_board[] = {cpu_module, cia1581_module};
constexpr board_module_t riots_board[] = {cpu_module, riot1_module, riot2_module, fdc_module};

std::span<const board_module_t> board_modules(drive_board_t board) {
    switch (board) {
    case drive_board_t::none: return {};
    case drive_board_t::vias: return vias_board;
    case drive_board_t::vias_and_cia: return vias_and_cia_board;
    case drive_board_t::cia: return cia_board;
    case drive_board_t::riots: return riots_board;
    }
    return {};
}

bool write_board(drive_t& unit, snapshot_t& snapshot) {
    // The alarms due at the drive's clock run before its next instruction, and may pull its
    // interrupt line, the clock of which the processor's module holds; so they run now. A drive
    // that has leapt through its idle loop stands at such an alarm.
    alarm_context_dispatch(unit.cpu.alarm_context, unit.clk);
    return std::ranges::all_of(
        board_modules(unit.model().board),
        [&](const board_module_t& module) { return module.write(unit, snapshot); });
}

bool read_board(drive_t& unit, snapshot_t& snapshot) {
    return !is_to_run(unit, unit.type) ||
           std::ranges::all_of(
               board_modules(unit.model().board),
               [&](const board_module_t& module) { return module.read(unit, snapshot); });
}

bool write_disk(drive_t& unit, snapshot_t& snapshot) {
    return drive_write_gcrimage_snapshot_module(unit, snapshot) &&
           drive_write_image_snapshot_module(unit, snapshot);
}

/// A kind of module that each unit may have. Reading a disk only takes it from the file.
struct unit_modules_t {
    bool (*write)(drive_t& unit, snapshot_t& snapshot, snapshot_extras_t extras);
    bool (*read)(drive_t& unit, snapshot_t& snapshot, drive_snapshot_disk_t& disk);
};

/// After "DRIVE", in the order of the file: unit 8's modules of a kind, then unit 9's.
constexpr unit_modules_t unit_modules[] = {
    {[](drive_t& unit, snapshot_t& snapshot, snapshot_extras_t) {
         return !unit.enable || write_board(unit, snapshot);
     },
     [](drive_t& unit, snapshot_t& snapshot, drive_snapshot_disk_t&) {
         return read_board(unit, snapshot);
     }},
    // The disk is in the file whether its unit is running or not.
    {[](drive_t& unit, snapshot_t& snapshot, snapshot_extras_t extras) {
         return !extras.disks || write_disk(unit, snapshot);
     },
     [](drive_t& unit, snapshot_t& snapshot, drive_snapshot_disk_t& disk) {
         auto read = drive_read_disk_snapshot_modules(unit, snapshot);
         if (read)
             disk = std::move(*read);
         return read.has_value();
     }},
    {[](drive_t& unit, snapshot_t& snapshot, snapshot_extras_t extras) {
         return !(extras.roms && unit.enable) || drive_write_rom_snapshot_module(unit, snapshot);
     },
     [](drive_t& unit, snapshot_t& snapshot, drive_snapshot_disk_t&) {
         return drive_read_rom_snapshot_module(unit, snapshot);
     }},
};

bool write_units(snapshot_t& snapshot, snapshot_extras_t extras) {
    return std::ranges::all_of(unit_modules, [&](const unit_modules_t& modules) {
        return modules.write(drive[0], snapshot, extras) &&
               modules.write(drive[1], snapshot, extras);
    });
}

/// A disk that has been put into a unit cannot be taken out again as it was, so the disks go in
/// once everything else that may be refused has been read, both of them included.
bool read_units(snapshot_t& snapshot) {
    std::array<drive_snapshot_disk_t, 2> disks;
    const bool read = std::ranges::all_of(unit_modules, [&](const unit_modules_t& modules) {
        return modules.read(drive[0], snapshot, disks[0]) &&
               modules.read(drive[1], snapshot, disks[1]);
    });
    return read && drive_put_snapshot_disk(drive[0], disks[0]) &&
           drive_put_snapshot_disk(drive[1], disks[1]);
}

/// Even after a failure each unit is left either stopped, or running on its own disk.
bool restore_units(const records_t& records, snapshot_t& snapshot) {
    for (drive_t& unit : drive)
        restore_record(unit, records[unit.dnr]);
    const bool restored = read_units(snapshot);
    for (drive_t& unit : drive) {
        if (is_to_run(unit, unit.type))
            drive_enable(unit);
        else
            drive_disable(unit);
        restore_disk_change(unit.disk, records[unit.dnr].disk, unit.clk);
        restore_head_position(unit.head, records[unit.dnr].head);
        if (!restored)
            drive_cpu_reset(unit);
    }
    drive_update_ui_status();
    return restored;
}

} // namespace

bool drive_write_snapshot_module(snapshot_t& snapshot, snapshot_extras_t extras) {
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
    if (!transfer(m, drive_common.sync_factor, records))
        return false;

    return write_units(snapshot, extras);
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
