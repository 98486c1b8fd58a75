// The command channel of the virtual drive: the DOS commands, and the status that answers them.
#pragma once

#include "media/vdrive/vdrive.h"

#include <string_view>

/// Sets the status, unless an earlier error is still unread, and returns `code` either way.
dos_code_t vdrive_command_set_error(vdrive_t& vdrive, dos_code_t code, block_t block = {});

/// Runs one command line, sets the status and returns the command's code.
dos_code_t vdrive_command_execute(vdrive_t& vdrive, std::string_view line);

// The commands. Each takes its line from the colon on, or an empty text if there is no colon.

/// C:NEW=OLD,OLD... joins files. It works through the channels 0 and 1, which must be free.
dos_code_t vdrive_command_copy(vdrive_t& vdrive, std::string_view argument);

/// R:NEW=OLD
dos_code_t vdrive_command_rename(vdrive_t& vdrive, std::string_view argument);

/// S:PATTERN removes the files that match and are not locked.
dos_code_t vdrive_command_scratch(vdrive_t& vdrive, std::string_view argument);

/// N:NAME,ID writes a new header, BAM and directory, and leaves the other blocks as they are.
dos_code_t vdrive_command_format(vdrive_t& vdrive, std::string_view argument);

/// I closes all files and reads the BAM again.
dos_code_t vdrive_command_initialize(vdrive_t& vdrive);

/// V builds the BAM anew from the directory, and removes the files that were never closed.
dos_code_t vdrive_command_validate(vdrive_t& vdrive);

/// B-R, B-W, B-A, B-F and B-P, given their letter and their numbers.
dos_code_t vdrive_command_block(vdrive_t& vdrive, char letter, std::string_view numbers);

/// Returns what keeps the drive from writing, or `dos_ok`.
dos_code_t vdrive_command_check_writable(const vdrive_t& vdrive);
