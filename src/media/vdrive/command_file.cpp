// The commands that work on files: copy, rename and scratch.

#include "media/vdrive/command.h"
#include "media/vdrive/dir.h"

namespace {

/// The two sides of ":NEW=OLD".
struct assignment_t {
    std::string_view target;
    std::string_view source;
};

std::optional<assignment_t> split_assignment(std::string_view argument) {
    const auto source = text_after(argument, '=');
    if (!source)
        return std::nullopt;
    // For ":NEW=OLD" the text before the equals sign is ":NEW", and `substr(1)` drops the colon.
    // The source is kept whole, since copying accepts a list there. Both views point into the
    // argument and own nothing.
    return assignment_t{text_before(argument, '=').substr(1), *source};
}

/// Adds a file to the one being written. Opening it has cleared the status, so that what is found
/// there afterwards is the reason for a failure.
dos_code_t append_file(vdrive_t& vdrive, std::string_view name) {
    // A source may carry a drive prefix: "0:A" opens "A", and a name without a colon is used as it
    // stands.
    if (vdrive_open(vdrive, text_after(name, ':').value_or(name), load_channel) != serial_ok)
        return dos_file_not_found;
    uint8_t byte = 0;
    bool accepted = true;
    // The loop ends when a read returns something other than `serial_ok` or when the target
    // refuses a byte; `accepted` tells the two apart below.
    while (accepted && vdrive_read(vdrive, byte, load_channel) == serial_ok)
        accepted = vdrive_write(vdrive, byte, save_channel) == serial_ok;
    vdrive_close_channel(vdrive, load_channel);
    // A refused byte with no error in the status is reported as a full disk. In the other cases
    // the status decides, and it is still `dos_ok` after a source that was read to its end.
    return !accepted && vdrive.status.code == dos_ok ? dos_disk_full : vdrive.status.code;
}

} // namespace

// Joins one or more files into a new one. The target stays open on the save channel while the
// sources take turns on the load channel.
dos_code_t vdrive_command_copy(vdrive_t& vdrive, std::string_view argument) {
    const auto names = split_assignment(argument);
    if (!names)
        return dos_syntax_error;
    if (vdrive_open(vdrive, names->target, save_channel) != serial_ok)
        return dos_file_exists;

    dos_code_t code = dos_ok;
    // With "A,B" the first pass appends A and leaves "B"; the second appends B and leaves nothing.
    // A failure ends the loop before the next source is opened.
    for (std::optional rest = names->source; rest && code == dos_ok; rest = text_after(*rest, ','))
        code = append_file(vdrive, text_before(*rest, ','));
    // The target is closed even after a failed source, so that the channel does not stay open. The
    // earlier failure is the one reported.
    const dos_code_t closing = vdrive_close_channel(vdrive, save_channel);
    return code != dos_ok ? code : closing;
}

dos_code_t vdrive_command_rename(vdrive_t& vdrive, std::string_view argument) {
    const auto names = split_assignment(argument);
    // Both names go through the parser, so each may have a drive prefix and a type, as in
    // "0:NEW,S".
    const auto new_name = names ? vdrive_parse_name(names->target) : std::nullopt;
    const auto old_name = names ? vdrive_parse_name(names->source) : std::nullopt;
    if (!new_name || !old_name || new_name->plain.empty())
        return dos_syntax_error;
    if (const dos_code_t code = vdrive_command_check_writable(vdrive))
        return code;
    // This comes before the search for the old name, so a name that is taken is reported even if
    // the old file does not exist. If the new name has no type, a file of whatever type blocks it.
    if (!vdrive_dir_find_slots(vdrive, new_name->plain, new_name->type).empty())
        return dos_file_exists;
    auto slots = vdrive_dir_find_slots(vdrive, old_name->plain, old_name->type);
    if (slots.empty())
        return dos_file_not_found;

    // The old name may be a pattern; the first match in directory order is renamed and the others
    // are left alone.
    vdrive_slot_t& slot = slots.front();
    slot.entry.set_name(new_name->plain);
    if (new_name->type)
        slot.entry.set_type(*new_name->type);
    return vdrive_dir_write_slot(vdrive, slot) ? dos_ok : dos_drive_not_ready;
}

dos_code_t vdrive_command_scratch(vdrive_t& vdrive, std::string_view argument) {
    const auto name = vdrive_parse_name(argument);
    if (!name)
        return dos_no_file_name;
    if (const dos_code_t code = vdrive_command_check_writable(vdrive))
        return code;

    int removed = 0;
    // The loop runs over copies of the entries, so removing a file does not disturb it.
    for (const vdrive_slot_t& slot : vdrive_dir_find_slots(vdrive, name->plain)) {
        // Locked files are passed over and not counted. If they are the only matches, the result
        // is `dos_file_not_found`.
        if (slot.entry.is_locked())
            continue;
        // A failure ends the command at once; files removed before it stay removed.
        if (!vdrive_dir_remove_slot(vdrive, slot))
            return dos_drive_not_ready;
        ++removed;
    }
    // The status shows the count in the place of the track.
    return vdrive_command_set_error(vdrive, removed ? dos_files_scratched : dos_file_not_found,
                                    {removed, 0});
}
