/*
 * Collects the names, types and sizes of the files in an image and turns them into a listing. A
 * disk image is attached to a drive that lives just as long as the call, so the emulated drives
 * are not involved; a T64 archive gives up its records directly. Both ways fill the same
 * structure, which holds its own strings and outlives the image.
 */
#include "media/image_contents.h"

#include "media/tape/t64.h"
#include "media/vdrive/bam.h"
#include "media/vdrive/dir.h"
#include "services/charset.h"
#include "services/util.h"

namespace {

/// The unit number under which the preview's drive appears in the log.
constexpr int preview_unit = 100;

std::optional<image_contents_t> read_directory(const vdrive_t& vdrive) {
    const vdrive_directory_t directory = vdrive_dir_read(vdrive);
    if (directory.broken)
        return std::nullopt;
    image_contents_t contents{vdrive_bam_disk_name(vdrive), vdrive_bam_id_text(vdrive),
                              vdrive_bam_free_block_count(vdrive)};
    for (const vdrive_slot_t& slot : directory.slots) {
        if (!slot.entry.is_used())
            continue;
        const std::string name(text_before(slot.entry.padded_name(), name_padding));
        contents.files.push_back({name, slot.entry.type_text(), slot.entry.block_count()});
    }
    return contents;
}

} // namespace

std::optional<image_contents_t> image_contents_read_disk(const std::string& file_name) {
    const auto image = disk_image_open(file_name, false);
    if (!image)
        return std::nullopt;
    vdrive_t vdrive;
    vdrive_init(vdrive, preview_unit);
    if (!vdrive_attach_image(*image, vdrive))
        return std::nullopt;
    auto contents = read_directory(vdrive);
    // The detaching comes before the result is looked at, so it happens for a broken directory
    // too. The image is declared ahead of the drive and is still there at this point.
    vdrive_detach_image(vdrive);
    return contents;
}

std::optional<image_contents_t> image_contents_read_tape(const std::string& file_name) {
    constexpr size_t name_length = 16;
    constexpr int bytes_per_block = 254;
    const std::optional<t64_t> t64 = t64_open(file_name);
    if (!t64)
        return std::nullopt;
    // The archive's name field has 24 bytes, of which the listing shows 16. The id stays empty and
    // the free blocks stay unset, so the listing has no last line for a tape.
    image_contents_t contents{t64->tape_name.substr(0, name_length)};
    for (const t64_file_record_t& record : t64->records) {
        if (record.entry_type != t64_entry_free)
            contents.files.push_back(
                {record.name, " PRG ", t64_file_record_get_size(record) / bytes_per_block});
    }
    return contents;
}

std::string image_contents_to_string(const image_contents_t& contents) {
    // All of this is PETSCII so far, which is why its letters come out in the other case.
    std::string text = util_format("0 \"%s\" %s", contents.name.c_str(), contents.id.c_str());
    if (contents.files.empty())
        text += "\n(eMPTY IMAGE.)";
    for (const image_contents_file_t& file : contents.files) {
        // The quotes are put on before the padding, so that the closing one directly follows the
        // name. Sixteen characters and two quotes make the column of 18.
        const std::string quoted = util_format("\"%s\"", file.name.c_str());
        text += util_format("\n%-5d %-18s %s", file.size, quoted.c_str(), file.type.c_str());
    }
    if (contents.blocks_free)
        text += util_format("\n%d blocks free.", *contents.blocks_free);
    return charset_convert_string(text + '\n', charset_conversion_t::to_ascii);
}
