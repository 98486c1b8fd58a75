// The command channel of the virtual drive: the DOS commands, and the status that answers them.
#pragma once

#include "media/vdrive/vdrive.h"

#include <string_view>

/// Sets the status, unless an earlier error is still unread, and returns `code` either way.
dos_code_t vdrive_command_set_error(vdrive_t& vdrive, dos_code_t code, block_t block = {});

/// Runs one command line, sets the status and returns the command's code.
dos_code_t vdrive_command_execute(vdrive_t& vdrive, std::string_view line);
