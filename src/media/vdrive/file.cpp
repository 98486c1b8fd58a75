/*
 * Reads and writes files as chains of sectors, with one sector buffered for each open file. The
 * reader follows the link at the start of its buffer when the buffer is used up. The writer holds
 * a full buffer back until another byte arrives, because the link differs between a middle block
 * and the last one. It lists the blocks it has taken, so that they can be freed if the file cannot
 * be completed. Ending a file writes the last block before the directory entry that leads to it.
 */
#include "media/vdrive/file.h"

#include "media/vdrive/bam.h"
#include "media/vdrive/command.h"
#include "media/vdrive/dir.h"

namespace {

/// A file takes its first block only when there is something to put in it.
bool has_first_block(vdrive_t& vdrive, vdrive_writer_t& writer) {
    // Both a full buffer and the end of the file come through here, so a short or empty file gets
    // its block when it ends.
    if (writer.blocks.empty())
        if (const auto block = vdrive_bam_alloc_first_free_sector(vdrive))
            writer.blocks.push_back(*block);
    return !writer.blocks.empty();
}

/// Stores a full buffer that more bytes are to follow. After a failure the buffer is still full,
/// and can become the file's last block.
dos_code_t vdrive_write_sequential_buffer(vdrive_t& vdrive, vdrive_writer_t& writer) {
    if (!has_first_block(vdrive, writer))
        return dos_disk_full;
    const block_t current = writer.blocks.back();
    // The next block is taken before the current one is written, because the current one has to
    // contain the link to it.
    const auto next = vdrive_bam_alloc_next_free_sector(vdrive, current.track);
    if (!next)
        return dos_disk_full;

    set_link(writer.data, *next);
    if (!vdrive.write_block(current, writer.data)) {
        // The current block stays in the list and the buffer is unchanged, so ending the file can
        // try the same block again with a final link.
        vdrive_bam_free_sector(vdrive, *next);
        return dos_drive_not_ready;
    }
    writer.blocks.push_back(*next);
    // Cleared so that the unused tail of a last block holds zeros and not bytes of the block
    // before.
    writer.data = {};
    writer.position = first_data_byte;
    return dos_ok;
}

enum class ending_t { closed, cut_short };

dos_code_t complete_file(vdrive_t& vdrive, vdrive_writer_t& writer, ending_t ending) {
    if (!has_first_block(vdrive, writer))
        return dos_disk_full;
    // Track 0 marks the last block, and the sector number is then the index of its last byte. With
    // data in bytes 2 to 4 the position is 5 and the link 0/4; a full block gets 0/255.
    set_link(writer.data, {0, writer.position - 1});
    if (!vdrive.write_block(writer.blocks.back(), writer.data))
        return dos_drive_not_ready;
    writer.entry.set_blocks(writer.blocks.front(), static_cast<int>(writer.blocks.size()));
    if (ending == ending_t::closed)
        writer.entry.close();
    // Entered last, when the whole chain is on the disk.
    return vdrive_dir_add_entry(vdrive, writer.entry);
}

dos_code_t end_file(vdrive_t& vdrive, vdrive_writer_t& writer, ending_t ending) {
    const dos_code_t code = complete_file(vdrive, writer, ending);
    // Covers a failure at whatever step, including a full directory. The code returned is that of
    // the first failure, whether or not the BAM can be written.
    if (code != dos_ok && !writer.blocks.empty()) {
        for (const block_t block : writer.blocks)
            vdrive_bam_free_sector(vdrive, block);
        // Closing another file may have taken the marks to the disk.
        vdrive_bam_write_bam(vdrive);
    }
    return code;
}

} // namespace

bool vdrive_file_enter_block(vdrive_t& vdrive, vdrive_reader_t& reader, block_t block) {
    // Read into a local buffer, so that a failure leaves the reader's data and position as they
    // were.
    sector_t data;
    if (!reader.visited.insert(block).second || !vdrive.read_block(block, data)) {
        vdrive_command_set_error(vdrive, dos_illegal_track_or_sector, block);
        return false;
    }
    reader.data = data;
    reader.position = first_data_byte;
    return true;
}

std::optional<uint8_t> vdrive_file_read(vdrive_t& vdrive, vdrive_reader_t& reader) {
    // The file ends where its chain breaks, and is not followed there again.
    if (reader.broken)
        return std::nullopt;
    // The buffer is used up. A full last block also gets here, and its link ends the file.
    if (reader.position == sector_size) {
        const block_t next = get_link(reader.data);
        if (next.ends_chain())
            return std::nullopt;
        reader.broken = !vdrive_file_enter_block(vdrive, reader, next);
        if (reader.broken)
            return std::nullopt;
    }
    const block_t link = get_link(reader.data);
    // In a last block the link's sector is the index of the final byte: with 0/4, bytes 2, 3 and 4
    // are delivered, and position 5 is the end.
    if (link.ends_chain() && reader.position > link.sector)
        return std::nullopt;
    return reader.data[reader.position++];
}

dos_code_t vdrive_file_write(vdrive_t& vdrive, vdrive_writer_t& writer, uint8_t byte) {
    // The first failure is kept in `refusal` and not retried, so later bytes get the same code.
    // The accepted bytes are thus an unbroken beginning of the file, which closing can still
    // store.
    if (writer.position == sector_size && writer.refusal == dos_ok)
        writer.refusal = vdrive_write_sequential_buffer(vdrive, writer);
    if (writer.refusal == dos_ok)
        writer.data[writer.position++] = byte;
    return writer.refusal;
}

dos_code_t vdrive_file_close(vdrive_t& vdrive, vdrive_writer_t& writer) {
    return end_file(vdrive, writer, ending_t::closed);
}

dos_code_t vdrive_file_cut_short(vdrive_t& vdrive, vdrive_writer_t& writer) {
    return end_file(vdrive, writer, ending_t::cut_short);
}
