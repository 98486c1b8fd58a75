/*
 * Loads the kernal, BASIC and character ROM images by the names in the settings, and checks the
 * first two by their sums. Until `mem_load` runs, a setting only records its name; afterwards a
 * changed name loads its image at once, and is taken back if that fails. The kernal's check also
 * decides whether the image gets its patch. Both checks can be called on their own after an image
 * was replaced in another way.
 */
#include "machine/rom_files.h"

#include "machine/kernal_patch.h"
#include "machine/memory.h"
#include "machine/rom.h"
#include "machine/traps.h"
#include "services/bytes.h"
#include "services/cmdline.h"
#include "services/resources.h"
#include "services/sysfile.h"

#include <numeric>
#include <utility>

log_t c64mem_log = LOG_ERR;

namespace {

struct {
    std::string kernal_name;
    std::string basic_name;
    std::string chargen_name;
    bool rom_loaded = false;
} state;

constexpr uint16_t known_basic_sum = 0x3D56;

/// Any sum will do for a revision that we know nothing about.
bool kernal_sum_fits(int revision, uint16_t sum) {
    // The revision is a byte of the image itself, so the sum shows whether the rest matches what
    // that byte claims.
    switch (revision) {
    case 0:
    case 67: return sum == 0xC70B;
    case 3: return sum == 0xC70A || sum == 0xC5C9;
    case 100: return sum == 0xC210;
    default: return true;
    }
}

// Adds in full width and then keeps the low 16 bits. 8192 bytes of $FF give 2088960, which becomes
// $E000.
uint16_t sum_of(std::span<const uint8_t> image) {
    return u16(std::accumulate(image.begin(), image.end(), 0U));
}

void warn_of_sum(const char* kind, const std::string& name, uint16_t sum) {
    log_warning(c64mem_log, "Unknown %s image `%s'.  Sum: %d ($%04X).", kind, name.c_str(), sum,
                sum);
}

bool load_image(const char* kind, const std::string& name, std::span<uint8_t> image) {
    if (sysfile_load(name, image, image.size()))
        return true;
    log_error(c64mem_log, "Couldn't load %s ROM `%s'.", kind, name.c_str());
    return false;
}

bool mem_load_kernal() {
    // Must come before the load, which overwrites the kernal image, and lasts until the new image
    // has been checked.
    const traps_lifted_t lifted;
    if (!load_image("kernal", state.kernal_name, mem_kernal_rom))
        return false;
    mem_check_kernal_rom();
    return true;
}

bool mem_load_basic() {
    if (!load_image("basic", state.basic_name, mem_basic_rom))
        return false;
    mem_check_basic_rom();
    return true;
}

bool mem_load_chargen() {
    return load_image("character", state.chargen_name, mem_chargen_rom);
}

/// A name whose file cannot be loaded is refused, so that the setting always names the image.
resource_t rom_setting(const char* setting, const char* factory, std::string& name,
                       bool (*load)()) {
    return {setting, factory, name, [&name, load](const std::string& new_name) {
                // The loaders take the name from `state`, so the new one has to be in place before
                // `load` runs. `name` refers to that same string, and `old_name` is kept to undo
                // the change.
                const std::string old_name = std::exchange(name, new_name);
                if (name == old_name || !state.rom_loaded || load())
                    return true;
                name = old_name;
                return false;
            }};
}

} // namespace

bool rom_init_resources() {
    return resources_register({
        rom_setting("ChargenName", "chargen", state.chargen_name, mem_load_chargen),
        rom_setting("KernalName", "kernal", state.kernal_name, mem_load_kernal),
        rom_setting("BasicName", "basic", state.basic_name, mem_load_basic),
    });
}

bool rom_init_cmdline_options() {
    return cmdline_register_options({
        cmdline_set_from("-kernal", "<name>", "KernalName", "Specify name of Kernal ROM image"),
        cmdline_set_from("-basic", "<name>", "BasicName", "Specify name of BASIC ROM image"),
        cmdline_set_from("-chargen", "<name>", "ChargenName",
                         "Specify name of character generator ROM image"),
    });
}

bool mem_load() {
    mem_powerup();
    c64mem_log = log_open("C64MEM");
    // Set before the images are loaded, so that after a failure here a new name is still tried at
    // once. The log is open by then, since the loaders report to it.
    state.rom_loaded = true;
    return mem_load_kernal() && mem_load_basic() && mem_load_chargen();
}

void mem_check_kernal_rom() {
    const int revision = rom_read(kernal_revision_address);
    const uint16_t sum = sum_of(mem_kernal_rom);
    log_info(c64mem_log, "Kernal rev #%d.", revision);
    // Only an image whose sum is accepted is patched. Any other stays as it is and is used with a
    // warning.
    if (kernal_sum_fits(revision, sum))
        kernal_patch_apply();
    else
        warn_of_sum("Kernal", state.kernal_name, sum);
}

void mem_check_basic_rom() {
    // An unknown sum is no failure, so a modified BASIC can be used.
    if (const uint16_t sum = sum_of(mem_basic_rom); sum != known_basic_sum)
        warn_of_sum("Basic", state.basic_name, sum);
}
