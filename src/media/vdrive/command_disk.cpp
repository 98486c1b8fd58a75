// The commands that work on the disk as a whole: initialize, validate and format.

#include "media/vdrive/bam.h"
#include "media/vdrive/command.h"
#include "media/vdrive/dir.h"

namespace {

/// Frees every block, then marks those that the DOS and the closed files hold.
dos_code_t rebuild_bam(vdrive_t& vdrive, const std::vector<vdrive_slot_t>& slots) {
    // Only the map in `vdrive.bam` changes in this function. Writing it to the disk, or putting
    // the old one back after a failure, is left to the caller.
    vdrive_bam_clear_all(vdrive);
    for (int track = 1; track <= vdrive.tracks; ++track)
        for (int sector = 0; sector < vdrive.sectors_on(track); ++sector)
            vdrive_bam_free_sector(vdrive, {track, sector});

    if (const dos_code_t code = vdrive_bam_allocate_chain(vdrive, vdrive.format->header()))
        return code;
    // The chain from the header to the directory misses the BAM sectors of a 1571 and a 1581.
    for (const block_t block : vdrive.format->bam_blocks)
        vdrive_bam_allocate_sector(vdrive, block);

    for (const vdrive_slot_t& slot : slots) {
        // An unused entry has a type byte of 0 and so counts as not closed either. The blocks of
        // unclosed files stay free, which is why their entries have to go as well.
        if (!slot.entry.is_closed())
            continue;
        // The side sectors of a relative file form a chain of their own, which the data chain does
        // not lead to.
        for (const block_t first : {slot.entry.first_block(), slot.entry.first_side_sector()})
            if (const dos_code_t code = vdrive_bam_allocate_chain(vdrive, first))
                return code;
    }
    return dos_ok;
}

bool remove_unclosed_files(vdrive_t& vdrive, std::vector<vdrive_slot_t>& slots) {
    for (vdrive_slot_t& slot : slots) {
        // A type byte of 0x02 is a PRG that was not closed and is scratched here; 0x82 is a closed
        // one and stays.
        if (!slot.entry.is_used() || slot.entry.is_closed())
            continue;
        slot.entry.scratch();
        if (!vdrive_dir_write_slot(vdrive, slot))
            return false;
    }
    return true;
}

} // namespace

dos_code_t vdrive_command_initialize(vdrive_t& vdrive) {
    const dos_code_t code = vdrive_close_all_channels(vdrive);
    // A BAM that cannot be read takes precedence over the code from closing the channels. Without
    // an image there is nothing to read, and that code is returned as it is.
    if (vdrive.image && !vdrive_bam_read_bam(vdrive))
        return dos_drive_not_ready;
    return code;
}

dos_code_t vdrive_command_validate(vdrive_t& vdrive) {
    if (const dos_code_t code = vdrive_command_initialize(vdrive))
        return code;
    if (const dos_code_t code = vdrive_command_check_writable(vdrive))
        return code;

    // The copy is taken after initializing, so it holds the BAM as just read from the disk.
    const bam_t old_bam = vdrive.bam;
    std::vector<vdrive_slot_t> slots = vdrive_dir_read(vdrive).slots;
    // The rebuild comes before the writes, so a bad file chain ends the command with no entry
    // scratched. The entries go before the BAM, so that no unclosed file is left on blocks that
    // the disk shows as free.
    dos_code_t code = rebuild_bam(vdrive, slots);
    if (code == dos_ok && !(remove_unclosed_files(vdrive, slots) && vdrive_bam_write_bam(vdrive)))
        code = dos_drive_not_ready;
    if (code != dos_ok)
        vdrive.bam = old_bam;
    return code;
}

dos_code_t vdrive_command_format(vdrive_t& vdrive, std::string_view argument) {
    // For "N0:GAMES,A1" the label is "GAMES,A1", which is split further down into the name "GAMES"
    // and the ID "A1".
    const auto label = text_after(argument, ':');
    if (!label)
        return dos_syntax_error;
    if (const dos_code_t code = vdrive_command_check_writable(vdrive))
        return code;
    // Files that are still open belong to the old disk.
    vdrive_close_all_channels(vdrive);

    // A zeroed sector has eight entries with a type byte of 0, which means unused, so only the
    // link needs a value.
    sector_t empty_directory{};
    set_link(empty_directory, end_of_chain);
    if (!vdrive.write_block(vdrive.format->directory, empty_directory))
        return dos_drive_not_ready;
    vdrive_bam_create_empty_bam(vdrive, text_before(*label, ','),
                                text_after(*label, ',').value_or(""));
    // The BAM has to be on the disk first, because validating begins by reading it back.
    // Validating then marks the blocks of the header and the directory.
    return vdrive_bam_write_bam(vdrive) ? vdrive_command_validate(vdrive) : dos_drive_not_ready;
}
