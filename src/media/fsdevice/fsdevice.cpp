/*
 * Connects each disk unit to the serial bus: the bus calls read, write, open, close and flush, and
 * most outcomes end up as a DOS status that channel 15 can read. A data channel holds a listing, a
 * reader, a writer or nothing, and must be empty before it can be opened. Bytes written to channel
 * 15 gather in the unit's command line, which runs only at the flush. The array of drives is
 * shared by the bus callbacks, the settings and the rename hook, which searches the writers of
 * every unit.
 */
#include "media/fsdevice/fsdevice.h"

#include "media/bus/serial.h"
#include "media/fsdevice/drive.h"
#include "media/units.h"
#include "services/bytes.h"
#include "services/cmdline.h"
#include "services/log.h"
#include "services/resources.h"
#include "services/util.h"

#include <algorithm>
#include <utility>

namespace {

constexpr size_t max_command_length = 1023;

// The setting callbacks keep references to these elements, so they must stay in place for as long
// as the settings exist.
std::array<fs_drive_t, disk_unit_count> drives;

fs_drive_t& drive_of(int unit) {
    return drives[unit - first_disk_unit];
}

/// Whether the name that the file was last known by is still its own. It is asked while the file is
/// open, so that no file made since can have been given the same number.
bool keeps_its_name(const host_writer_t& writer) {
    // A writer without an identity gives false, so its file is left on the host rather than
    // removed.
    return writer.identity && util_file_identity(writer.path.string()) == writer.identity;
}

/// Sets the status, and returns what the bus sees of it.
int fsdevice_error(int unit, dos_code_t code) {
    const char* text = code == dos_power_on ? "YARL FS DRIVER V2.0" : dos_code_text(code);
    if (dos_status_set(drive_of(unit).status, code, text)) {
        serial_drop_read_ahead(unit, command_channel);
        if (dos_is_error(code))
            log_info(LOG_DEFAULT, "Fsdevice: ERR = %02d, %s", code, text);
    }
    // The result follows from the code alone, even when dos_status_set returns false and nothing
    // is dropped or logged.
    return dos_is_error(code) ? serial_refused : serial_ok;
}

int fsdevice_read(int unit, uint8_t& byte, int channel) {
    fs_drive_t& drive = drive_of(unit);
    if (channel == command_channel)
        return dos_status_read(drive.status, byte);
    if (auto* listing = std::get_if<listing_t>(&drive.channels[channel]))
        return listing->read(byte);
    // A channel that is closed or open for writing is refused here without changing the status.
    const auto* reader = std::get_if<host_reader_t>(&drive.channels[channel]);
    if (!reader)
        return serial_refused;

    const int next = std::fgetc(reader->file.get());
    // EOF stands for both the end and a failed read, and only ferror tells them apart. A data byte
    // of 255 is not mistaken for it, as fgetc returns an int.
    if (next == EOF)
        return std::ferror(reader->file.get()) ? serial_refused : serial_end_of_file(byte);
    byte = u8(next);
    return serial_ok;
}

int fsdevice_write(int unit, uint8_t byte, int channel) {
    fs_drive_t& drive = drive_of(unit);
    if (channel == command_channel) {
        // One byte too many is kept, as the sign that the line was cut.
        if (drive.command.size() <= max_command_length)
            drive.command += static_cast<char>(byte);
        // With 1023 bytes stored, the next one makes 1024 and is refused. Later bytes are refused
        // without being stored, until a flush empties the line.
        return drive.command.size() > max_command_length ? fsdevice_error(unit, dos_line_too_long)
                                                         : serial_ok;
    }
    const auto* writer = std::get_if<host_writer_t>(&drive.channels[channel]);
    if (!writer)
        return fsdevice_error(unit, dos_file_not_open);
    FILE* file = writer->file.get();
    // The error flag of a stream stays set, so after one failed write the following bytes are
    // refused too, and the file cannot go on with a gap in it.
    if (std::ferror(file) || std::fputc(byte, file) == EOF)
        return fsdevice_error(unit, dos_disk_full);
    return serial_ok;
}

fs_opened_t open_channel(const fs_drive_t& drive, std::string_view name, int channel) {
    const auto parsed = vdrive_parse_name(name);
    if (!parsed)
        return dos_invalid_file_name;
    // The test looks at the raw name, before any write mode is considered, so a name that begins
    // with "$" does not reach the calls that open host files.
    if (name.starts_with('$'))
        return channel == load_channel ? fsdevice_open_listing(drive, parsed->plain)
                                       : dos_write_file_open;
    if (parsed->writes_on(channel))
        return fsdevice_open_for_writing(drive, parsed->plain, parsed->type_on(channel));
    return fsdevice_open_for_reading(drive, parsed->plain);
}

int fsdevice_open(int unit, std::string_view name, int channel) {
    if (channel == command_channel) {
        int result = serial_ok;
        // The name counts as command bytes. The result for the last byte is enough, because once
        // the line is too long each further byte is refused as well. An empty name gives
        // serial_ok, and nothing runs before the flush.
        for (const char byte : name)
            result = fsdevice_write(unit, u8(byte), channel);
        return result;
    }
    fs_drive_t& drive = drive_of(unit);
    // A second open leaves the channel's present file and the status as they are.
    if (!std::holds_alternative<std::monostate>(drive.channels[channel]))
        return serial_refused;
    fs_opened_t opened = open_channel(drive, name, channel);
    if (const auto* refusal = std::get_if<dos_code_t>(&opened))
        return fsdevice_error(unit, *refusal);
    drive.channels[channel] = std::get<fs_channel_t>(std::move(opened));
    return fsdevice_error(unit, dos_ok);
}

int fsdevice_close(int unit, int channel) {
    fs_drive_t& drive = drive_of(unit);
    if (channel == command_channel)
        return fsdevice_error(unit, dos_ok);
    // The slot is emptied first, so the channel can be opened again even if closing the file fails
    // below.
    fs_channel_t closed = std::exchange(drive.channels[channel], {});
    if (auto* writer = std::get_if<host_writer_t>(&closed)) {
        const bool named = keeps_its_name(*writer);
        // Buffered bytes may reach the host only now, so a full disk can show up here after every
        // single write has succeeded.
        if (!util_file_close(std::move(writer->file))) {
            if (named)
                util_remove_file(writer->path);
            return fsdevice_error(unit, dos_disk_full);
        }
    }
    // A writer whose handle was moved away still counts as a writer here, so only a channel that
    // was not open is refused.
    return std::holds_alternative<std::monostate>(closed) ? serial_refused : serial_ok;
}

void fsdevice_flush(int unit, int channel) {
    fs_drive_t& drive = drive_of(unit);
    if (channel != command_channel || drive.command.empty())
        return;
    // Whichever message the program reads next, it reads it from the start.
    serial_drop_read_ahead(unit, command_channel);
    drive.status.position = 0;

    // Taking the line out before it runs lets the next command start from an empty buffer. A line
    // that was cut is dropped as a whole, not run in part.
    const std::string line = std::exchange(drive.command, {});
    fsdevice_error(unit, line.size() > max_command_length ? dos_line_too_long
                                                          : fsdevice_run_command(drive, line));
}

bool set_directory(int unit, const std::string& directory) {
    // Setting the same root again keeps the current directory, which fsdevice_set_directory would
    // reset to the top.
    if (directory != drive_of(unit).dir.root)
        fsdevice_set_directory(directory, unit);
    return true;
}

// Other files can be hidden only while containers are shown, or nothing at all would be left.

bool set_convert_p00(fs_drive_t& drive, int value) {
    drive.convert_p00 = value;
    if (!value)
        drive.hide_cbm_files = 0;
    return true;
}

bool set_hide_cbm_files(fs_drive_t& drive, int value) {
    // A refusal leaves the old value, so ConvertP00 has to be switched on before this setting can
    // be.
    if (value && !drive.convert_p00)
        return false;
    drive.hide_cbm_files = value;
    return true;
}

bool register_settings(int unit) {
    fs_drive_t& drive = drive_of(unit);
    // Unit 8, for example, gets "FSDevice8Dir". The last unit differs from the others in that it
    // saves plain files by default.
    const std::string prefix = util_format("FSDevice%d", unit);
    return resources_register({
        {prefix + "ConvertP00", 1, drive.convert_p00,
         [&drive](int value) { return set_convert_p00(drive, value); }},
        {prefix + "Dir", ".", drive.dir.root,
         [unit](const std::string& directory) { return set_directory(unit, directory); }},
        {prefix + "SaveP00", unit == last_disk_unit ? 0 : 1, drive.save_p00},
        {prefix + "HideCBMFiles", 0, drive.hide_cbm_files,
         [&drive](int value) { return set_hide_cbm_files(drive, value); }},
    });
}

bool register_option(int unit) {
    const auto fsdevice_cmdline_set_dir = [unit](const std::string& directory) {
        // An empty argument must not turn into the host's root.
        return set_directory(unit, directory.empty() ? directory : directory + '/');
    };
    return cmdline_register_options({cmdline_call_with(
        util_format("-fs%d", unit), "<name>", fsdevice_cmdline_set_dir,
        util_format("Use <name> as directory for file system device #%d", unit))});
}

} // namespace

bool fsdevice_init_resources() {
    // all_of stops at the first unit that fails, and the units after it are then not registered.
    return std::ranges::all_of(disk_units, register_settings);
}

bool fsdevice_init_cmdline_options() {
    return std::ranges::all_of(disk_units, register_option);
}

void fsdevice_attach(int unit) {
    serial_attach_device(
        unit, {fsdevice_read, fsdevice_write, fsdevice_open, fsdevice_close, fsdevice_flush});
    fsdevice_error(unit, dos_power_on);
}

void fsdevice_detach(int unit) {
    // Files being written are closed as finished and kept, unlike at shutdown. Channels that are
    // not open just return a refusal, which is ignored.
    for (int channel = 0; channel < command_channel; ++channel)
        fsdevice_close(unit, channel);
    drive_of(unit).command.clear();
}

void fsdevice_shutdown() {
    for (fs_drive_t& drive : drives) {
        for (fs_channel_t& channel : drive.channels) {
            if (auto* writer = std::get_if<host_writer_t>(&channel)) {
                // The name is checked before the channel is reset, since the reset destroys the
                // writer and with it the open file.
                if (keeps_its_name(*writer))
                    util_remove_file(writer->path);
                channel = {};
            }
        }
    }
}

void fsdevice_follow_rename(const std::filesystem::path& path) {
    const auto identity = util_file_identity(path.string());
    // Without this return, an empty identity would equal that of any writer that has none, and
    // would give it a wrong path.
    if (!identity)
        return;
    for (fs_drive_t& drive : drives)
        for (fs_channel_t& channel : drive.channels)
            if (auto* writer = std::get_if<host_writer_t>(&channel);
                writer && writer->identity == identity) {
                std::error_code ignored;
                // An absolute path still leads to the file if the program's working directory
                // changes before the close.
                writer->path = std::filesystem::absolute(path, ignored);
            }
}

void fsdevice_set_directory(const std::string& directory, int unit) {
    // Replacing the whole structure also clears the current directory. Open channels are not
    // touched, and a number that is not a disk unit is ignored.
    if (is_disk_unit(unit))
        drive_of(unit).dir = {directory};
}
