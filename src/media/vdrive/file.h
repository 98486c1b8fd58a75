// Sequential files of the virtual drive: chains of blocks, read and written a byte at a time.
#pragma once

#include "media/vdrive/vdrive.h"

#include <optional>

/// Moves a reader to a block. One that cannot be read, or that the file has been to before, fails
/// and is named in the drive's status.
bool vdrive_file_enter_block(vdrive_t& vdrive, vdrive_reader_t& reader, block_t block);

/// Returns the next byte, or nothing at the end of the file or where its chain breaks.
std::optional<uint8_t> vdrive_file_read(vdrive_t& vdrive, vdrive_reader_t& reader);

dos_code_t vdrive_file_write(vdrive_t& vdrive, vdrive_writer_t& writer, uint8_t byte);

/// Stores the bytes that were accepted and enters the file, or else gives its blocks back.
dos_code_t vdrive_file_close(vdrive_t& vdrive, vdrive_writer_t& writer);

/// Does the same for a file that the program never closed, but leaves it unclosed, as a real drive
/// does when it loses its disk or its power in the middle of a file. The blocks stay taken until
/// the disk is validated, so that no other file can overwrite them.
dos_code_t vdrive_file_cut_short(vdrive_t& vdrive, vdrive_writer_t& writer);
