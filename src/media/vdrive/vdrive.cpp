/*
 * Carries out the bus operations of a drive on sixteen channels. Opening a channel from 0 to 14
 * stores a listing, a buffer, a reader or a writer in its variant; reading and writing then go by
 * what the variant holds, and closing empties it. Channel 15 has no variant: its bytes gather in
 * the command line until a flush executes it, and reading it gives the status. Errors reach the
 * program through that status, while the bus only gets status bits. A drive has to be initialised
 * before a disk is attached, and files can be opened only after that.
 */
#include "media/vdrive/vdrive.h"

#include "media/attach.h"
#include "media/vdrive/bam.h"
#include "media/vdrive/command.h"
#include "media/vdrive/dir.h"
#include "media/vdrive/file.h"
#include "services/bytes.h"

#include <utility>

// LOG_ERR stands for "not opened yet". All units share the log, so only the first vdrive_init()
// has to open it.
log_t vdrive_log = LOG_ERR;

namespace {

constexpr size_t command_buffer_size = 256;

/// This is where a 1541 first finds out that it is empty.
constexpr block_t first_block_sought = {18, 0};

/// Tells the bus, and through the status the program, how an operation went.
int answer(vdrive_t& vdrive, dos_code_t code, block_t block = {}) {
    // Success leaves the status alone, so an older message stays until somebody resets it, as
    // vdrive_open() does.
    if (code == dos_ok)
        return serial_ok;
    vdrive_command_set_error(vdrive, code, block);
    return serial_refused;
}

int open_listing(vdrive_t& vdrive, const dos_name_t& name) {
    auto program = vdrive_dir_create_directory(vdrive, name.plain, name.type);
    if (!program)
        return answer(vdrive, dos_file_not_found);
    // The listing is complete from here on: later changes to the directory do not show in it.
    vdrive.channels[load_channel] = listing_t{std::move(*program)};
    return serial_ok;
}

int open_chain(vdrive_t& vdrive, block_t first, int channel) {
    vdrive_reader_t reader;
    // The reader moves into the channel only once its first block is in, so a failed open leaves
    // the channel free.
    if (!vdrive_file_enter_block(vdrive, reader, first))
        return serial_refused;
    vdrive.channels[channel] = std::move(reader);
    return serial_ok;
}

std::optional<vdrive_slot_t> find_file(const vdrive_t& vdrive, const dos_name_t& name) {
    for (const vdrive_slot_t& slot : vdrive_dir_find_slots(vdrive, name.plain))
        if (slot.entry.type() != file_type_t::del)
            return slot;
    return std::nullopt;
}

int open_for_reading(vdrive_t& vdrive, const dos_name_t& name, int channel) {
    const auto file = find_file(vdrive, name);
    if (!file)
        return answer(vdrive, dos_file_not_found);
    if (file->entry.type() == file_type_t::rel)
        return answer(vdrive, dos_file_type_mismatch);
    return open_chain(vdrive, file->entry.first_block(), channel);
}

int open_for_writing(vdrive_t& vdrive, const dos_name_t& name, bool replace, int channel) {
    // This comes before the search, so that a protected disk keeps the file that would be
    // replaced.
    if (vdrive.is_write_protected())
        return answer(vdrive, dos_write_protect_on);
    if (const auto old = find_file(vdrive, name)) {
        // Replacing matters only if the name is taken: with a new name, "@" just creates the file.
        if (!replace)
            return answer(vdrive, dos_file_exists);
        if (!vdrive_dir_remove_slot(vdrive, *old))
            return answer(vdrive, dos_drive_not_ready);
    }
    // Only the name and the type are known yet. The writer starts without blocks, and the
    // directory does not have the file before it is closed.
    vdrive_writer_t writer;
    writer.entry.set_name(name.plain);
    writer.entry.set_type(name.type_on(channel));
    vdrive.channels[channel] = std::move(writer);
    return serial_ok;
}

int open_command_channel(vdrive_t& vdrive, std::string_view command) {
    if (command.empty())
        vdrive.command.clear();
    int result = serial_ok;
    // Going through vdrive_write() puts a command in the name under the same limit as one sent
    // later. The last answer speaks for all: a full buffer stays full, so of 300 bytes sent to an
    // empty one the first 256 are kept, and the 300th is refused like the 257th. Nothing is
    // executed before the flush.
    for (const char byte : command)
        result = vdrive_write(vdrive, u8(byte), command_channel);
    return result;
}

bool is_free(const vdrive_buffer_t& buffer) {
    return std::holds_alternative<std::monostate>(buffer);
}

/// Frees a channel, and ends the file that it writes, if any, in the way given.
dos_code_t end_channel(vdrive_t& vdrive, int channel,
                       dos_code_t (*end_file)(vdrive_t&, vdrive_writer_t&)) {
    if (std::holds_alternative<vdrive_writer_t>(vdrive.channels[channel]))
        vdrive_bam_follow_disk(vdrive);
    // The channel is free before the file is ended, and so stays free even if that fails. The
    // writer lives on in the local variant until the return.
    vdrive_buffer_t ended = std::exchange(vdrive.channels[channel], {});
    auto* writer = std::get_if<vdrive_writer_t>(&ended);
    return writer ? end_file(vdrive, *writer) : dos_ok;
}

/// Makes a bus operation, which knows the unit, of one that takes the unit's drive.
template <auto operation, typename... arguments_t>
auto on_unit(int unit, arguments_t... arguments) {
    // The drive is looked up on every call, and must exist for each unit that is put on the bus.
    return operation(*file_system_get_vdrive(unit), arguments...);
}

} // namespace

bool vdrive_t::write_block(block_t block, const sector_t& data) {
    // A failed write must leave stored_bam as it is, because that mirrors what is on the disk.
    if (!disk_image_write_sector(*image, data, block.track, block.sector))
        return false;
    for (size_t i = 0; i < format->bam_blocks.size(); ++i)
        if (format->bam_blocks[i] == block)
            stored_bam[i] = data;
    return true;
}

void vdrive_init(vdrive_t& vdrive, int unit) {
    if (vdrive_log == LOG_ERR)
        vdrive_log = log_open("VDrive");
    vdrive.unit = unit;
    vdrive.channels = {};
    vdrive.command.clear();
    vdrive.status = {};
    vdrive_command_set_error(vdrive, dos_power_on);
}

void vdrive_setup_device(int unit) {
    // The byte to read goes through as a reference, so that what vdrive_read() stores reaches the
    // bus.
    serial_attach_device(unit, {.read = on_unit<vdrive_read, uint8_t&, int>,
                                .write = on_unit<vdrive_write, uint8_t, int>,
                                .open = on_unit<vdrive_open, std::string_view, int>,
                                .close = on_unit<vdrive_close, int>,
                                .flush = on_unit<vdrive_flush, int>});
}

bool vdrive_attach_image(disk_image_t& image, vdrive_t& vdrive) {
    log_info(vdrive_log, "Unit %d: %s disk image attached: %s.", vdrive.unit,
             disk_image_type_name(image.type), image.name.c_str());
    // The image, the format and the track count have to be set before the BAM is read, which
    // depends on them. Channels are left as they are, so a disk that is still in the drive has to
    // be detached first.
    vdrive.image = &image;
    vdrive.format = &vdrive_format_of(image.type);
    // A G64 has room for 42 tracks, but that does not make its BAM cover them.
    vdrive.tracks = image.type == DISK_IMAGE_TYPE_G64 ? standard_1541_tracks : image.tracks;
    vdrive.bam = {};
    if (!vdrive_bam_read_bam(vdrive)) {
        log_error(vdrive_log, "Cannot access BAM.");
        // The format and the track count still describe the refused disk. Only `image` tells
        // whether there is one.
        vdrive.image = nullptr;
    }
    return vdrive.image != nullptr;
}

void vdrive_detach_image(vdrive_t& vdrive) {
    if (!vdrive.image)
        return;
    log_info(vdrive_log, "Unit %d: %s disk image detached: %s.", vdrive.unit,
             disk_image_type_name(vdrive.image->type), vdrive.image->name.c_str());
    // This has to come while the image is still set, since ending a file that is being written
    // needs the disk.
    vdrive_cut_all_channels(vdrive);
    vdrive.image = nullptr;
}

int vdrive_open(vdrive_t& vdrive, std::string_view name, int channel) {
    if (channel == command_channel)
        return open_command_channel(vdrive, name);
    if (name.empty())
        return serial_not_present;
    // Only a direct buffer can be opened without a disk, because it starts out as plain memory.
    if (!vdrive.image && !name.starts_with('#')) {
        const int result = answer(vdrive, dos_drive_not_ready, first_block_sought);
        log_info(vdrive_log, "Drive not ready.");
        return result;
    }

    // From here on the status belongs to this open. Without the reset, an old error would outlast
    // a successful one.
    vdrive_command_set_error(vdrive, dos_ok);
    // A channel in use is refused and not closed, so its file stays open and intact.
    if (!is_free(vdrive.channels[channel]))
        return answer(vdrive, dos_no_channel);
    const auto parsed = vdrive_parse_name(name);
    if (!parsed)
        return answer(vdrive, dos_invalid_file_name);

    if (name.starts_with('#')) {
        vdrive.channels[channel] = vdrive_direct_t{};
        return serial_ok;
    }
    // This needs a disk, so it has to wait until "#" has been dealt with.
    vdrive_bam_follow_disk(vdrive);
    // Only the load channel gets the listing as a program. Any other channel reads the sectors
    // themselves, from the header along its chain.
    if (name.starts_with('$'))
        return channel == load_channel ? open_listing(vdrive, *parsed)
                                       : open_chain(vdrive, vdrive.format->header(), channel);
    if (parsed->writes_on(channel))
        return open_for_writing(vdrive, *parsed, name.starts_with('@'), channel);
    return open_for_reading(vdrive, *parsed, channel);
}

int vdrive_read(vdrive_t& vdrive, uint8_t& byte, int channel) {
    if (channel == command_channel)
        return dos_status_read(vdrive.status, byte);

    vdrive_buffer_t& buffer = vdrive.channels[channel];
    if (auto* reader = std::get_if<vdrive_reader_t>(&buffer)) {
        if (const auto next = vdrive_file_read(vdrive, *reader)) {
            byte = *next;
            return serial_ok;
        }
        if (!reader->broken)
            return serial_end_of_file(byte);
        // A real drive stops sending at a broken chain, and the computer sees a time-out on every
        // read after it. A kernal that reads byte by byte stops at the first, which also ends the
        // file; LOAD tries again until it is stopped, and gets no byte that it would store.
        if (std::exchange(reader->break_reported, true))
            return serial_read_timeout;
        return serial_end_of_file(byte) | serial_read_timeout;
    }
    if (auto* direct = std::get_if<vdrive_direct_t>(&buffer)) {
        // The position stays at the end once it gets there, so each further read reports the end
        // of the file again.
        if (direct->position >= sector_size)
            return serial_end_of_file(byte);
        byte = direct->data[direct->position++];
        return serial_ok;
    }
    if (auto* listing = std::get_if<listing_t>(&buffer))
        return listing->read(byte);
    // What is left is a channel that writes. Reading it is refused without a new status.
    return is_free(buffer) ? answer(vdrive, dos_file_not_open) : serial_refused;
}

int vdrive_write(vdrive_t& vdrive, uint8_t byte, int channel) {
    if (channel == command_channel) {
        if (vdrive.command.size() == command_buffer_size)
            return serial_refused;
        vdrive.command += static_cast<char>(byte);
        return serial_ok;
    }
    if (vdrive.is_write_protected())
        return answer(vdrive, dos_write_protect_on);

    vdrive_buffer_t& buffer = vdrive.channels[channel];
    // The writer remembers a refusal, so each later byte gets an error as well and sets the status
    // again.
    if (auto* writer = std::get_if<vdrive_writer_t>(&buffer))
        return answer(vdrive, vdrive_file_write(vdrive, *writer, byte));
    if (auto* direct = std::get_if<vdrive_direct_t>(&buffer)) {
        // A full buffer does not wrap around: the byte is dropped and the status stays as it was.
        if (direct->position >= sector_size)
            return serial_refused;
        direct->data[direct->position++] = byte;
        return serial_ok;
    }
    if (std::holds_alternative<listing_t>(buffer))
        return answer(vdrive, dos_write_file_open);
    // A file that a program means to append to is open for reading only, and ends up here too.
    return answer(vdrive, dos_file_not_open);
}

int vdrive_close(vdrive_t& vdrive, int channel) {
    if (channel != command_channel)
        return answer(vdrive, vdrive_close_channel(vdrive, channel));
    // The reset comes first, so that a failure while closing is what the program finds in the
    // status.
    vdrive_command_set_error(vdrive, dos_ok);
    // Each failing channel sets the status itself, and this sets it once more to the first
    // failure. If channels 2 and 5 both fail, the status ends up with the error of channel 2.
    return answer(vdrive, vdrive_close_all_channels(vdrive));
}

void vdrive_flush(vdrive_t& vdrive, int channel) {
    // The command line is emptied before the command runs, so the next one starts afresh whatever
    // this one does. On other channels a flush does nothing.
    if (channel == command_channel)
        vdrive_command_execute(vdrive, std::exchange(vdrive.command, {}));
}

dos_code_t vdrive_close_channel(vdrive_t& vdrive, int channel) {
    // Closing a free channel is no error: end_channel() returns dos_ok for it.
    const dos_code_t code = end_channel(vdrive, channel, vdrive_file_close);
    return code == dos_ok ? dos_ok : vdrive_command_set_error(vdrive, code);
}

void vdrive_cut_all_channels(vdrive_t& vdrive) {
    for (int channel = 0; channel < command_channel; ++channel)
        end_channel(vdrive, channel, vdrive_file_cut_short);
}

dos_code_t vdrive_close_all_channels(vdrive_t& vdrive) {
    dos_code_t first_failure = dos_ok;
    for (int channel = 0; channel < command_channel; ++channel) {
        // The loop goes on after a failure, or one bad file would keep the later channels open.
        const dos_code_t code = vdrive_close_channel(vdrive, channel);
        if (first_failure == dos_ok)
            first_failure = code;
    }
    return first_failure;
}
