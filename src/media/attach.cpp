#include "media/attach.h"

#include "machine/upcalls.h"
#include "media/fliplist.h"
#include "media/fsdevice/fsdevice.h"
#include "media/upcalls.h"
#include "media/vdrive/vdrive.h"
#include "services/log.h"
#include "services/resources.h"
#include "services/snapshot.h"
#include "services/util.h"

#include <array>
#include <filesystem>
#include <memory>

namespace {

constexpr snapshot_version_t module_version = {1, 0};

struct file_system_t {
    /// The setting: whether the unit shows a host directory while it has no disk.
    int serves_directory = 1;
    std::unique_ptr<disk_image_t> image;
    vdrive_t vdrive;
};

struct {
    log_t log = LOG_ERR;
    bool initialised = false;
    std::array<file_system_t, disk_unit_count> units;
} state;

file_system_t& file_system(int unit) {
    return state.units[unit - first_disk_unit];
}

bool check_unit(int unit) {
    if (!is_disk_unit(unit))
        log_error(state.log, "Wrong unit for vdrive");
    return is_disk_unit(unit);
}

/// Puts a unit on the bus afresh, as the device that its disk or its setting calls for.
void connect(int unit) {
    file_system_t& fs = file_system(unit);
    vdrive_init(fs.vdrive, unit);
    fsdevice_detach(unit);
    if (fs.serves_directory && !fs.image)
        fsdevice_attach(unit);
    else
        vdrive_setup_device(unit);
}

/// Tells whether any layer of the unit can use its image.
bool attach_disk_image(int unit) {
    file_system_t& fs = file_system(unit);
    bool taken = drive_attach_image(*fs.image, unit);
    taken |= vdrive_attach_image(*fs.image, fs.vdrive);
    taken |= fdc_attach_image(*fs.image, unit);
    taken |= wd1770_attach_image(*fs.image, unit);
    return taken;
}

void detach_disk_image(int unit) {
    file_system_t& fs = file_system(unit);
    if (!fs.image)
        return;
    drive_finish_pending_work();
    // Open files come first, as a G64 can be written only while the true drive holds it. A file
    // that the program has not closed is cut short, and must not list as whole.
    vdrive_cut_all_channels(fs.vdrive);
    wd1770_detach_image(*fs.image, unit);
    fdc_detach_image(*fs.image, unit);
    drive_detach_image(*fs.image, unit);
    vdrive_detach_image(fs.vdrive);
    disk_image_close(*fs.image);
    fs.image.reset();
}

std::unique_ptr<disk_image_t> open_image(const std::string& name) {
    auto image = disk_image_open(name);
    if (!image)
        log_error(state.log, "Cannot open file `%s'.", name.c_str());
    return image;
}

bool holds_file(int unit, const std::string& name) {
    const auto& image = file_system(unit).image;
    std::error_code ignored;
    return image && std::filesystem::equivalent(image->name, name, ignored);
}

bool set_file_system_device(int unit, int value) {
    file_system(unit).serves_directory = value;
    if (state.initialised && !file_system(unit).image)
        connect(unit);
    return true;
}

std::string module_name(int unit) {
    return util_format("VDRIVEIMAGE%i", unit);
}

} // namespace

bool file_system_init_resources() {
    for (const int unit : disk_units) {
        const auto setter = [unit](int value) { return set_file_system_device(unit, value); };
        if (!resources_register({{util_format("FileSystemDevice%d", unit), 1,
                                  file_system(unit).serves_directory, setter}}))
            return false;
    }
    return true;
}

void file_system_init() {
    if (state.log == LOG_ERR)
        state.log = log_open("Attach");
    state.initialised = true;
    for (const int unit : disk_units)
        connect(unit);
}

bool file_system_attach_disk(int unit, const std::string& name) {
    if (!check_unit(unit))
        return false;
    if (name.empty()) {
        log_error(state.log, "No name, cannot attach floppy image");
        return false;
    }
    auto image = open_image(name);
    if (!image)
        return false;

    // A compressed image gets its changes only when it is closed, so the copy that has just been
    // unpacked from the same file would be out of date.
    const bool reopen = holds_file(unit, name);
    if (reopen)
        image.reset();
    detach_disk_image(unit);
    file_system_t& fs = file_system(unit);
    fs.image = reopen ? open_image(name) : std::move(image);

    if (fs.image && !attach_disk_image(unit))
        detach_disk_image(unit);
    connect(unit);
    if (fs.image)
        fliplist_set_current(unit, name);
    return fs.image != nullptr;
}

void file_system_detach_disk(int unit) {
    if (unit == all_disk_units) {
        for (const int each : disk_units)
            file_system_detach_disk(each);
    } else if (check_unit(unit) && state.initialised) {
        detach_disk_image(unit);
        connect(unit);
    }
}

std::optional<std::string> file_system_get_disk_name(int unit) {
    if (!check_unit(unit) || !file_system(unit).image)
        return std::nullopt;
    return file_system(unit).image->name;
}

vdrive_t* file_system_get_vdrive(int unit) {
    return check_unit(unit) ? &file_system(unit).vdrive : nullptr;
}

bool file_system_write_snapshot_module(snapshot_t& snapshot, int first_unit) {
    for (int unit = first_unit; unit <= last_disk_unit; ++unit) {
        if (!file_system(unit).vdrive.image)
            continue;
        snapshot_module_t m = snapshot_module_create(snapshot, module_name(unit), module_version);
        if (!snapshot_module_close(m))
            return false;
    }
    return true;
}

void file_system_read_snapshot_module(snapshot_t& snapshot, int first_unit) {
    for (int unit = first_unit; unit <= last_disk_unit; ++unit) {
        const auto m = snapshot_module_open(snapshot, module_name(unit));
        if (!m)
            return;
        // There is nothing in it to misread, so a newer module is only worth a line in the log.
        snapshot_module_is_newer(*m, module_version, state.log);
    }
}
