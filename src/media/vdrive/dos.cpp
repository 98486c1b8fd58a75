/*
 * Turns status codes into the message that a program reads from the drive, and file names into
 * their parts. Setting a status builds the complete message and starts reading at its first byte;
 * reading hands it out bytewise and resets it at the end. An unread error blocks later ones until
 * it is read or cleared with `dos_ok`. The name parser works on views and copies just the plain
 * name into its result.
 */
#include "media/vdrive/dos.h"

#include "media/bus/serial.h"
#include "services/bytes.h"
#include "services/util.h"

namespace {

// Letters without a meaning here are ignored. If several types are given, the last one counts:
// "A,S,P" is a PRG.
void apply_option(dos_name_t& name, char letter) {
    switch (letter) {
    case 'S': name.type = file_type_t::seq; break;
    case 'P': name.type = file_type_t::prg; break;
    case 'U': name.type = file_type_t::usr; break;
    case 'L': name.type = file_type_t::rel; break;
    case 'W': name.write = true; break;
    default: break;
    }
}

} // namespace

const char* dos_file_type_name(file_type_t type) {
    // Types read from a disk are three bits wide, so the table needs eight names, three more than
    // the enumeration has. A larger value would index past its end.
    constexpr const char* names[] = {"DEL", "SEQ", "PRG", "USR", "REL", "CBM", "KWQ", "XZV"};
    return names[static_cast<size_t>(type)];
}

const char* dos_code_text(dos_code_t code) {
    // There is no default case; a code that is not listed falls through to the text at the end.
    switch (code) {
    case dos_ok: return "OK";
    case dos_files_scratched: return "FILES SCRATCHED";
    case dos_selected_partition: return "SELECTED PARTITION";
    case dos_unimplemented: return "UNIMPLEMENTED";
    case dos_write_protect_on: return "WRITE PROTECT ON";
    case dos_syntax_error: return "SYNTAX ERROR";
    case dos_invalid_command: return "SNERR INVALID COMMAND";
    case dos_line_too_long: return "SNERR LINE TOO LONG";
    case dos_invalid_file_name: return "SNERR INVAL FILE NAME";
    case dos_no_file_name: return "SNERR NO FILE NAME";
    case dos_write_file_open: return "WRITE FILE OPEN";
    case dos_file_not_open: return "FILE NOT OPEN";
    case dos_file_not_found: return "FILE NOT FOUND";
    case dos_file_exists: return "FILE EXISTS";
    case dos_file_type_mismatch: return "FILE TYPE MISMATCH";
    case dos_no_block: return "NO BLOCK";
    case dos_illegal_track_or_sector: return "ILLEGAL TRACK OR SECTOR";
    case dos_illegal_system_track_or_sector: return "ILLEGAL SYSTEM T OR S";
    case dos_no_channel: return "NO CHANNEL";
    case dos_disk_full: return "DISK FULL";
    case dos_power_on: return "VIRTUAL DRIVE EMULATION V2.2";
    case dos_drive_not_ready: return "DRIVE NOT READY";
    case dos_illegal_partition: return "SELECTED PARTITION ILLEGAL";
    case dos_directory_not_empty: return "DIRECTORY NOT EMPTY";
    case dos_permission_denied: return "PERMISSION DENIED";
    }
    return "UNKNOWN ERROR NUMBER";
}

bool dos_status_set(dos_status_t& status, dos_code_t code, const char* text, int track,
                    int sector) {
    // `dos_files_scratched` counts as an error here, although it reports success, so it also stays
    // until it is read.
    if (code != dos_ok && dos_is_error(status.code))
        return false;
    // Code 62 gives "62,FILE NOT FOUND,00,00\r". The position is left out and so starts at 0
    // again.
    status = {code, util_format("%02d,%s,%02d,%02d\r", code, text, track, sector)};
    return true;
}

int dos_status_read(dos_status_t& status, uint8_t& byte) {
    // The last byte is still delivered with `serial_ok`; the read after it reports the end. That
    // read also restores the OK message, which lets new errors in and makes a further read start
    // with "00,OK".
    if (status.position == status.message.size()) {
        status = {};
        return serial_end_of_file(byte);
    }
    byte = u8(status.message[status.position++]);
    return serial_ok;
}

std::optional<dos_name_t> vdrive_parse_name(std::string_view name) {
    name = text_before(name, '\0');
    // Tested before the prefix is removed, so "0:" is accepted and gives an empty plain name
    // rather than nothing.
    if (name.empty())
        return std::nullopt;
    // What precedes the colon is a drive number or a command; "$" alone asks for every file.
    name = text_after(name, ':').value_or(name.starts_with('$') ? "" : name);

    dos_name_t parsed{std::string(text_before(name, ','))};
    // Each option is the whole rest of the text, of which the first letter counts. For "DATA,S,W"
    // the passes see "S,W" and then "W"; "SEQ" works like "S".
    for (auto option = text_after(name, ','); option; option = text_after(*option, ',')) {
        // An empty rest means that the text ended in a comma.
        if (option->empty())
            return std::nullopt;
        // With "L,P" the type becomes REL, and the three characters are then skipped. Otherwise
        // the length 80, which is the code of "P", would turn the file into a PRG.
        apply_option(parsed, option->front());
        // Behind "L," comes a record length, which may happen to look like an option.
        if (option->starts_with("L,") && option->size() > 2)
            option->remove_prefix(3);
    }
    return parsed;
}
