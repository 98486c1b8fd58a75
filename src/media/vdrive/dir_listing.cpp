// The directory as a BASIC program: each line's number is a count of blocks.

#include "media/vdrive/bam.h"
#include "media/vdrive/dir.h"
#include "media/vdrive/listing.h"

#include <algorithm>

namespace {

constexpr size_t last_line_start = 10175;

/// BASIC links the lines anew after a LOAD, so any value but 0 will do.
constexpr int dummy_link = 0x0101;

std::string with_blanks(std::string text) {
    std::ranges::replace(text, name_padding, ' ');
    return text;
}

std::string basic_line(int number, const std::string& text) {
    return basic_word(dummy_link) + basic_word(number) + text + '\0';
}

std::string header_line(const vdrive_t& vdrive) {
    return basic_line(0, reverse_on + with_blanks('"' + vdrive_bam_disk_name(vdrive) + "\" " +
                                                  vdrive_bam_id_text(vdrive)));
}

std::string file_line(const dir_entry_t& entry) {
    // The quote takes the place of the first padding byte, so what follows that still shows.
    std::string name = entry.padded_name();
    name += name_padding;
    name[name.find(name_padding)] = '"';

    const int blocks = entry.block_count();
    const size_t indent = blocks < 10 ? 3 : blocks < 100 ? 2 : 1;
    std::string text = std::string(indent, ' ') + '"' + with_blanks(name) + entry.type_text();
    text.resize(listing_text_width, ' ');
    return basic_line(blocks, text);
}

} // namespace

std::optional<std::string> vdrive_dir_create_directory(const vdrive_t& vdrive,
                                                       std::string_view pattern,
                                                       std::optional<file_type_t> type) {
    for (const char prefix : {'$', ':'})
        if (pattern.starts_with(prefix))
            pattern.remove_prefix(1);

    std::string program = basic_word(listing_load_address) + header_line(vdrive);
    for (const auto& slot : vdrive_dir_find_slots(vdrive, pattern.empty() ? "*" : pattern, type)) {
        if (program.size() > last_line_start) {
            log_error(vdrive_log, "Directory too long: giving up.");
            return std::nullopt;
        }
        program += file_line(slot.entry);
    }
    program += basic_line(vdrive_bam_free_block_count(vdrive), "BLOCKS FREE.             ");
    return program + basic_word(0);
}
