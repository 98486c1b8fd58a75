// The VIC-II's settings and options. Until the chip exists they are only stored.
#include "video/vicii/chip.h"

#include "services/cmdline.h"
#include "services/resources.h"

namespace {

// Registers the video settings as resources and ties command line switches to them. A setter
// stores its value and, once the chip is initialized, also applies it; before that the stored
// value is all that changes. The two collision settings need no setter, since the code that ends a
// line or reads a collision register looks them up each time.
bool set_double_size(int value) {
    vic_ii.settings.double_size = value;
    if (vic_ii.initialized)
        vic_ii_apply_double_size();
    return true;
}

bool set_double_scan(int value) {
    vic_ii.settings.double_scan = value;
    // Any value other than 0 counts as on.
    if (vic_ii.initialized)
        raster_set_double_scan(vic_ii.raster, value != 0);
    return true;
}

bool set_video_cache(int value) {
    vic_ii.settings.video_cache = value;
    if (vic_ii.initialized)
        raster_set_cache_enabled(vic_ii.raster, value != 0);
    return true;
}

bool set_palette_file(const std::string& name) {
    // Unlike the other setters, this one can fail. The palette is loaded before the name is
    // stored, so a failed load keeps the old name. Before initialization any name is accepted
    // untested.
    if (vic_ii.initialized && !vic_ii_load_palette(name))
        return false;
    vic_ii.settings.palette_file = name;
    return true;
}

} // namespace

bool vic_ii_init_resources() {
    vic_ii_settings_t& settings = vic_ii.settings;
    return resources_register({
        {"DoubleSize", 0, settings.double_size, set_double_size},
        {"DoubleScan", 0, settings.double_scan, set_double_scan},
        {"CheckSsColl", 1, settings.check_ss_collisions},
        {"CheckSbColl", 1, settings.check_sb_collisions},
        {"PaletteFile", "default", settings.palette_file, set_palette_file},
        {"VideoCache", 1, settings.video_cache, set_video_cache},
    });
}

bool vic_ii_init_cmdline_options() {
    // The resource names have to match those registered above; they are plain strings, so the
    // compiler does not notice a mismatch. A minus switches a setting on and a plus switches it
    // off.
    return cmdline_register_options({
        cmdline_set("-dsize", "DoubleSize", 1, "Enable double size"),
        cmdline_set("+dsize", "DoubleSize", 0, "Disable double size"),
        cmdline_set("-dscan", "DoubleScan", 1, "Enable double scan"),
        cmdline_set("+dscan", "DoubleScan", 0, "Disable double scan"),
        cmdline_set("-vcache", "VideoCache", 1, "Enable the video cache"),
        cmdline_set("+vcache", "VideoCache", 0, "Disable the video cache"),
        cmdline_set("-checksb", "CheckSbColl", 1, "Enable sprite-background collision registers"),
        cmdline_set("+checksb", "CheckSbColl", 0, "Disable sprite-background collision registers"),
        cmdline_set("-checkss", "CheckSsColl", 1, "Enable sprite-sprite collision registers"),
        cmdline_set("+checkss", "CheckSsColl", 0, "Disable sprite-sprite collision registers"),
        cmdline_set_from("-palette", "<name>", "PaletteFile", "Specify palette file name"),
    });
}
