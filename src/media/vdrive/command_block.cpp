// The commands with which a program handles blocks itself.

#include "media/vdrive/bam.h"
#include "media/vdrive/command.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <vector>

namespace {

// Block transfers need the most: channel, drive, track and sector.
constexpr size_t max_numbers = 4;

/// Returns nothing if the text holds anything but up to four numbers and separators.
std::optional<std::vector<int>> parse_numbers(std::string_view text) {
    std::vector<int> numbers;
    while (true) {
        // If only separators are left, the search finds nothing, and the `min` then empties the
        // text instead of cutting beyond its end.
        text.remove_prefix(std::min(text.find_first_not_of(" ,#)"), text.size()));
        if (text.empty())
            return numbers;
        // A number that does not fit leaves this value in place.
        int number = text.starts_with('-') ? INT_MIN : INT_MAX;
        const auto parsed = std::from_chars(text.data(), text.data() + text.size(), number);
        // The second test refuses a fifth number. An overflow is let through with its extreme
        // value, which later range checks can turn down.
        if (parsed.ec == std::errc::invalid_argument || numbers.size() == max_numbers)
            return std::nullopt;
        numbers.push_back(number);
        text.remove_prefix(parsed.ptr - text.data());
    }
}

// Null stands for a number out of range, the command channel, or a channel that is not open for
// direct access.
vdrive_direct_t* direct_channel(vdrive_t& vdrive, int channel) {
    if (channel < 0 || channel >= command_channel)
        return nullptr;
    return std::get_if<vdrive_direct_t>(&vdrive.channels[channel]);
}

dos_code_t set_position(vdrive_t& vdrive, int channel, int position) {
    vdrive_direct_t* direct = direct_channel(vdrive, channel);
    if (!direct)
        return dos_no_channel;
    if (position < 0)
        return dos_syntax_error;
    direct->position = position;
    // The bus may already have fetched a byte from the old position.
    serial_drop_read_ahead(vdrive.unit, channel);
    return dos_ok;
}

// The order of the tests decides which error is reported. Only success moves the position back to
// the start of the buffer.
dos_code_t transfer(vdrive_t& vdrive, bool write, int channel, block_t block) {
    if (!vdrive.image)
        return dos_drive_not_ready;
    vdrive_direct_t* direct = direct_channel(vdrive, channel);
    if (!direct)
        return dos_no_channel;
    if (write && vdrive.is_write_protected())
        return dos_write_protect_on;
    if (!(write ? vdrive.write_block(block, direct->data) : vdrive.read_block(block, direct->data)))
        return dos_drive_not_ready;
    return set_position(vdrive, channel, 0);
}

/// A block that is taken is answered with the next one that would be free.
dos_code_t allocate(vdrive_t& vdrive, block_t block) {
    // The search has to take a block to find it, so that block is freed again at once. If there is
    // none, the status shows track 0 and sector 0.
    if (vdrive_bam_allocate_sector(vdrive, block))
        return dos_ok;
    const auto other = vdrive_bam_alloc_next_free_sector(vdrive, block.track);
    if (other)
        vdrive_bam_free_sector(vdrive, *other);
    return vdrive_command_set_error(vdrive, dos_no_block, other.value_or(block_t{}));
}

dos_code_t change_bam(vdrive_t& vdrive, bool take, block_t block) {
    if (!vdrive.image)
        return dos_drive_not_ready;
    if (!vdrive.has_block(block))
        return dos_illegal_track_or_sector;
    if (take)
        return allocate(vdrive, block);
    // Freeing a block that is already free counts as success.
    vdrive_bam_free_sector(vdrive, block);
    return dos_ok;
}

} // namespace

// The letter is judged before the numbers, so an unknown one gives `dos_invalid_command` whatever
// follows it.
dos_code_t vdrive_command_block(vdrive_t& vdrive, char letter, std::string_view numbers) {
    const bool transfers = letter == 'R' || letter == 'W';
    const bool changes_bam = letter == 'A' || letter == 'F';
    if (!transfers && !changes_bam && letter != 'P')
        return dos_invalid_command;
    auto parsed = parse_numbers(numbers);
    if (!parsed || (transfers && parsed->empty()))
        return dos_syntax_error;
    std::vector<int>& n = *parsed;
    // Numbers left out become 0, so B-P with just a channel goes to position 0.
    n.resize(max_numbers);

    // The number before the track chooses one of a twin unit's two drives.
    if (transfers)
        return transfer(vdrive, letter == 'W', n[0], {n[2], n[3]});
    // There is no channel here: 0,18,5 means drive 0, track 18 and sector 5.
    if (changes_bam)
        return change_bam(vdrive, letter == 'A', {n[1], n[2]});
    return set_position(vdrive, n[0], n[1]);
}
