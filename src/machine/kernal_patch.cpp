/*
 * Rewrites the kernal image in place into another revision when the resource names one. The
 * setting is parsed into a number, compared with the number that the image carries, and matched to
 * a column of the patch table. Short differences are stored from that column, longer ones from the
 * same addresses of an image of the wanted revision. That image is loaded before the first byte is
 * stored, so a failed load changes nothing.
 */
#include "machine/kernal_patch.h"

#include "machine/rom.h"
#include "services/bytes.h"
#include "services/cmdline.h"
#include "services/log.h"
#include "services/resources.h"
#include "services/sysfile.h"
#include "services/util.h"

#include <algorithm>
#include <optional>

namespace {

struct {
    std::string wanted_revision;
} state;

constexpr int revision_sx64 = 67;
constexpr int revision_4064 = 100;
constexpr int model_4064 = 4064; ///< The user may name that revision by its machine.
// The position of a revision here is its column in `patch_t::values`, so both must keep the same
// order.
constexpr std::array revisions = {0, 3, revision_sx64, revision_4064};

/// A place at which the revisions differ.
struct patch_t {
    uint16_t address;
    // Above 2 the bytes come from the donor image and `values` stays unused.
    int count;
    /// A byte or a word for each revision. Longer stretches come from that revision's image.
    std::array<uint16_t, revisions.size()> values{};
};

constexpr patch_t patches[] = {
    {0xE42D, 3},
    {0xE477, 54},
    {0xE4C8, 21},
    {0xE535, 1, {0x0E, 0x0E, 0x06, 0x01}},
    {0xE57C, 30},
    {0xE5EF, 1, {0x09, 0x09, 0x0F, 0x09}},
    {0xE5F4, 2, {0xECE6, 0xECE6, 0xF0D7, 0xECE6}},
    {0xE622, 2, {0xE6ED, 0xE591, 0xE591, 0xE591}},
    {0xEA07, 12},
    {0xECD9, 14},
    {0xEF94, 3},
    {0xF0D8, 15},
    {0xF387, 1, {0x03, 0x03, 0x08, 0x03}},
    {0xF4B7, 1, {0x7B, 0x7B, 0xF7, 0x7B}},
    {0xF5F9, 1, {0x5F, 0x5F, 0xF7, 0x5F}},
    {0xF81F, 1, {0x2F, 0x2F, 0x2F, 0x2B}},
    {0xF82C, 1, {0x2F, 0x2F, 0x2F, 0x2B}},
    {kernal_revision_address, 1, {0, 3, revision_sx64, revision_4064}},
    {0xFFF8, 2, {0x5942, 0x5942, 0x5942, 0x0000}},
};

std::optional<int> parse_revision(const std::string& text) {
    // A sign counts as a non-digit, so "-3" is rejected. Empty text would pass this test, but the
    // caller has returned by then.
    if (text.find_first_not_of("0123456789") == std::string::npos)
        return util_string_to_int(text);
    if (util_equal_nocase(text, "sx"))
        return revision_sx64;
    return std::nullopt;
}

void install(const patch_t& patch, size_t column, std::span<const uint8_t> donor) {
    log_info(LOG_DEFAULT, "%.4X (%d byte%s)", patch.address, patch.count,
             patch.count > 1 ? "s" : "");
    for (int i = 0; i < patch.count; ++i) {
        const uint16_t address = u16(patch.address + i);
        // A word goes in low byte first: 0xECE6 at 0xE5F4 puts 0xE6 there and 0xEC at 0xE5F5. The
        // donor begins at the kernal's start, so address 0xE42D is its byte 0x042D.
        rom_store(address, patch.count > 2 ? donor[address - kernal_rom_start]
                                           : u8(patch.values[column] >> (8 * i)));
    }
}

void patch_rom(int number) {
    const int revision = number == model_4064 ? revision_4064 : number;
    const size_t column = std::ranges::find(revisions, revision) - revisions.begin();
    decltype(mem_kernal_rom) donor{};
    // An unknown number gives the column past the end, and is refused here before any file is
    // looked for or `values` is indexed.
    if (column == revisions.size() ||
        !sysfile_load(util_format("kernal-rev%d", revision), donor, donor.size())) {
        log_error(LOG_DEFAULT, "Cannot patch ROM to revision #%d.", number);
        return;
    }

    log_info(LOG_DEFAULT, "Installing ROM patch for revision #%d:", number);
    for (const patch_t& patch : patches)
        install(patch, column, donor);
    log_info(LOG_DEFAULT, "Patch installed.");
}

} // namespace

bool kernal_patch_init_resources() {
    return resources_register({{"KernalRev", "", state.wanted_revision}});
}

bool kernal_patch_init_cmdline_options() {
    return cmdline_register_options({
        cmdline_set_from("-kernalrev", "<revision>", "KernalRev",
                         "Patch the Kernal ROM to the specified <revision>"),
    });
}

void kernal_patch_apply() {
    if (state.wanted_revision.empty())
        return;
    const std::optional<int> number = parse_revision(state.wanted_revision);
    if (!number)
        log_error(LOG_DEFAULT, "Invalid ROM revision `%s'.", state.wanted_revision.c_str());
    else if (*number == rom_read(kernal_revision_address))
        log_warning(LOG_DEFAULT, "ROM not patched: Already revision #%d.", *number);
    else
        patch_rom(*number);
}
