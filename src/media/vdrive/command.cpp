#include "media/vdrive/command.h"

#include "media/vdrive/bam.h"

#include <algorithm>
#include <string>

namespace {

constexpr size_t max_command_length = 128;

std::string_view text_from(std::string_view line, size_t position) {
    return line.substr(std::min(position, line.size()));
}

/// The DOS looks at the low four bits only, so UA is U1, UB is U2 and so on.
dos_code_t user_command(vdrive_t& vdrive, std::string_view line) {
    if (line.starts_with("U0"))
        return dos_ok;
    const std::string_view rest = text_from(line, 2);
    const std::string_view numbers = text_after(line, ':').value_or(rest);
    switch (line.size() > 1 ? line[1] & 0x0f : 0) {
    case 1: return vdrive_command_block(vdrive, 'R', numbers);
    case 2: return vdrive_command_block(vdrive, 'W', numbers);
    case 9:
        // UI+ and UI- choose the bus timing of a C64 or a VIC-20; UI alone is a reset, like UJ.
        if (rest.starts_with('+') || rest.starts_with('-'))
            return dos_ok;
        [[fallthrough]];
    case 10: vdrive_close_all_channels(vdrive); return dos_power_on;
    default: return dos_drive_not_ready;
    }
}

dos_code_t dispatch(vdrive_t& vdrive, std::string_view line) {
    const std::string_view argument = text_from(line, line.find(':'));
    const auto variant = text_after(line, '-');
    switch (line.empty() ? '\0' : line[0]) {
    case 'B':
        if (!variant || variant->empty())
            return dos_invalid_command;
        return vdrive_command_block(vdrive, variant->front(),
                                    text_after(line, ':').value_or(text_from(line, 3)));
    case 'C': return vdrive_command_copy(vdrive, argument);
    case 'I': return vdrive_command_initialize(vdrive);
    case 'M': return variant ? dos_unimplemented : dos_invalid_command; // There is no drive CPU.
    case 'N': return vdrive_command_format(vdrive, argument);
    case 'P': return dos_ok;
    case 'R': return vdrive_command_rename(vdrive, argument);
    case 'S': return vdrive_command_scratch(vdrive, argument);
    case 'U': return user_command(vdrive, line);
    case 'V': return vdrive_command_validate(vdrive);
    default: return dos_invalid_command;
    }
}

} // namespace

dos_code_t vdrive_command_set_error(vdrive_t& vdrive, dos_code_t code, block_t block) {
    const char* text = dos_code_text(code);
    if (!dos_status_set(vdrive.status, code, text, block.track, block.sector))
        return code;
    // Programs often read only the first digit, and the bus then holds a byte of the old message.
    serial_drop_read_ahead(vdrive.unit, command_channel);
    if (dos_is_error(code))
        log_info(vdrive_log, "ERR = %02d, %s, %02d, %02d", code, text, block.track, block.sector);
    return code;
}

dos_code_t vdrive_command_execute(vdrive_t& vdrive, std::string_view line) {
    if (line.empty())
        return dos_ok;
    // Whichever message the program reads next, it reads it from the start.
    serial_drop_read_ahead(vdrive.unit, command_channel);
    vdrive.status.position = 0;

    if (line.size() > max_command_length)
        return vdrive_command_set_error(vdrive, dos_line_too_long);
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    line = text_before(line, '\0');

    vdrive_bam_follow_disk(vdrive);
    const dos_code_t code = dispatch(vdrive, line);
    if (code == dos_invalid_command)
        log_error(vdrive_log, "Wrong command `%s'.", std::string(line).c_str());
    // A command that has more to tell than its code has set the status already, and that stays.
    return vdrive_command_set_error(vdrive, code);
}

dos_code_t vdrive_command_check_writable(const vdrive_t& vdrive) {
    if (!vdrive.image)
        return dos_drive_not_ready;
    return vdrive.is_write_protected() ? dos_write_protect_on : dos_ok;
}
