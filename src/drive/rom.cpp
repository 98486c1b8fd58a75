#include "drive/rom.h"

#include "drive/unit.h"
#include "services/bytes.h"
#include "services/cmdline.h"
#include "services/resources.h"
#include "services/sysfile.h"
#include "services/util.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

struct dos_file_t {
    drive_type_t type;
    const char* setting;
    const char* factory_name;
    const char* option;
    const char* name;
    const char* models;
};

constexpr std::array<dos_file_t, dos_count> dos_files{{
    {DRIVE_TYPE_1541, "DosName1541", "dos1541", "-dos1541", "1541", "1541"},
    {DRIVE_TYPE_1541II, "DosName1541ii", "d1541II", "-dos1541II", "1541-II", "1541-II"},
    {DRIVE_TYPE_1571, "DosName1571", "dos1571", "-dos1571", "1571", "1571"},
    {DRIVE_TYPE_1581, "DosName1581", "dos1581", "-dos1581", "1581", "1581"},
    {DRIVE_TYPE_2031, "DosName2031", "dos2031", "-dos2031", "2031", "2031"},
    {DRIVE_TYPE_1001, "DosName1001", "dos1001", "-dos1001", "1001", "1001/8050/8250"},
}};

/// The sum of the bytes of the 1541 ROM for which the idle patch is made.
constexpr unsigned long known_1541_sum = 1976666;

struct patch_t {
    uint16_t address;
    uint8_t value;
};

constexpr uint8_t brk = 0x00;
constexpr uint8_t jmp = 0x4C;
constexpr uint8_t nop = 0xEA;

/// A patched ROM would fail its self-test, so each patch also takes that test out.
constexpr std::array<patch_t, 5> idle_patch{
    {{idle_trap_address, brk}, {0xEAE4, nop}, {0xEAE5, nop}, {0xEAE8, nop}, {0xEAE9, nop}}};

/// The 1581's self-test runs from $AF6F. A passing test ends at $AFC0 with LDA #$80 / STA $01FB,
/// which arms the DOS's power-up autoloader, and BNE $AFCA. The jump lands on that flag store, so
/// the DOS goes on as after a passing test: the autoloader's start-up sets the directory track, the
/// last track and the sector size, without which a first "*" would open track 0.
constexpr uint16_t self_test_1581 = 0xAF6F;
constexpr uint16_t self_test_passed_1581 = 0xAFC0;
constexpr std::array<patch_t, 4> job_patch{{
    {job_trap_address, brk},
    {self_test_1581, jmp},
    {self_test_1581 + 1, lo(self_test_passed_1581)},
    {self_test_1581 + 2, hi(self_test_passed_1581)},
}};

struct {
    std::array<std::string, dos_count> names;
    std::array<std::vector<uint8_t>, dos_count> images; ///< Empty until loaded.
    bool load_started = false;
} state;

void check_1541_sum(std::span<const uint8_t> image) {
    if (const auto sum = std::accumulate(image.begin(), image.end(), 0UL); sum != known_1541_sum)
        log_warning(drive_common.log, "Unknown 1541 ROM image.  Sum: %lu.", sum);
}

/// After a failure an image that was loaded earlier stays.
bool load_image(const drive_model_t& model) {
    std::vector<uint8_t> image(model.rom_size);
    if (!sysfile_load(state.names[model.dos], image, image.size())) {
        drive_rom_report_missing(model);
        return false;
    }
    if (model.type == DRIVE_TYPE_1541)
        check_1541_sum(image);
    state.images[model.dos] = std::move(image);
    return true;
}

bool set_name(const drive_model_t& model, const std::string& name) {
    if (state.names[model.dos] == name)
        return true;
    state.names[model.dos] = name;
    return !state.load_started || load_image(model);
}

void save_idle_bytes(drive_rom_t& rom) {
    for (size_t i = 0; i < idle_patch.size(); ++i)
        rom.idle_saved[i] = rom[idle_patch[i].address];
}

void drive_patch_rom(drive_t& unit) {
    save_idle_bytes(unit.rom);
    drive_apply_idle_patch(unit);
    if (unit.type == DRIVE_TYPE_1581) {
        for (const patch_t& patch : job_patch)
            unit.rom[patch.address] = patch.value;
    }
}

} // namespace

bool drive_rom_init_resources() {
    return std::ranges::all_of(dos_files, [](const dos_file_t& file) {
        const drive_model_t& model = drive_model(file.type);
        const auto setter = [&model](const std::string& name) { return set_name(model, name); };
        return resources_register(
            {{file.setting, file.factory_name, state.names[model.dos], setter}});
    });
}

bool drive_rom_init_cmdline_options() {
    return std::ranges::all_of(dos_files, [](const dos_file_t& file) {
        return cmdline_register_options(
            {cmdline_set_from(file.option, "<name>", file.setting,
                              util_format("Specify name of %s DOS ROM image name", file.models))});
    });
}

bool drive_load_rom_images() {
    state.load_started = true;
    bool any_loaded = false;
    for (const dos_file_t& file : dos_files)
        any_loaded |= load_image(drive_model(file.type));
    if (!any_loaded) {
        log_error(drive_common.log,
                  "No ROM image found at all!  Hardware-level emulation is not available.");
    }
    return any_loaded;
}

bool drive_rom_loaded(const drive_model_t& model) {
    return model.dos != dos_count && !state.images[model.dos].empty();
}

void drive_rom_report_missing(const drive_model_t& model) {
    const dos_file_t& file = dos_files[model.dos];
    log_error(drive_common.log,
              "%s ROM image not found.  Hardware-level %s emulation is not available.", file.name,
              file.models);
}

void drive_setup_rom_image(drive_t& unit) {
    const drive_model_t& model = unit.model();
    unit.rom.present = drive_common.init_done && drive_rom_loaded(model);
    if (!unit.rom.present)
        return;
    std::ranges::copy(state.images[model.dos], unit.rom.image(model).begin());
    drive_patch_rom(unit);
}

void drive_adopt_rom_image(drive_t& unit) {
    if (unit.type == DRIVE_TYPE_1541)
        check_1541_sum(unit.rom.image(unit.model()));
    // What a patched copy has lost is known only from our own image. Without one, the patch stays.
    if (unit.idle_method != idle_trap || !unit.rom.present)
        save_idle_bytes(unit.rom);
    unit.rom.present = true;
}

void drive_apply_idle_patch(drive_t& unit) {
    if (unit.type != DRIVE_TYPE_1541 || !unit.rom.present)
        return;
    for (size_t i = 0; i < idle_patch.size(); ++i) {
        unit.rom[idle_patch[i].address] =
            unit.idle_method == idle_trap ? idle_patch[i].value : unit.rom.idle_saved[i];
    }
}
