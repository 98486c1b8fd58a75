/*
 * Registers the SID settings and passes the sound core's calls on to whichever of two engines is
 * open. Opening builds one engine from the settings and the registers last written, and the
 * pointer it fills then decides where samples, stores and reads go. Closing destroys the engine
 * with its inner state.
 */
#include "sound/sid/engine.h"

#include "services/cmdline.h"
#include "services/resources.h"
#include "sound/settings.h"
#include "sound/sid/classic/engine.h"
#include "sound/sid/sid.h"
#include "sound/sid/tamsu/engine.h"

#include <memory>

namespace {

struct {
    int filters = 0;
    int model = 0;
    int use_tamsu = 0;

    // The open engine is one of these.
    std::unique_ptr<fast_sid_state_t> classic;
    std::unique_ptr<tamsu_engine_state_t> tamsu;
} engine;

} // namespace

bool sid_init_resources() {
    return resources_register({
        {"SidFilters", 1, engine.filters, sound_reopening_setter(engine.filters)},
        {"SidModel", 0, engine.model, sound_reopening_setter(engine.model)},
        {"SidUseTamsu", 0, engine.use_tamsu, sound_reopening_setter(engine.use_tamsu)},
    });
}

bool sid_init_cmdline_options() {
    return cmdline_register_options({
        cmdline_set_from("-sidmodel", "<model>", "SidModel",
                         "Specify SID model (1: 8580, 0: 6581)"),
        cmdline_set("-sidfilters", "SidFilters", 1, "Emulate SID filters"),
        cmdline_set("+sidfilters", "SidFilters", 0, "Do not emulate SID filters"),
        cmdline_set("-tamsu", "SidUseTamsu", 1, "Use Tamsu emulation"),
        cmdline_set("+tamsu", "SidUseTamsu", 0, "Use fast SID emulation"),
    });
}

// A SidModel of 2 opens Tamsu as an 8580 but the classic engine as a 6581.
void sid_engine_open(int sample_rate, int cycles_per_second) {
    // The engines differ on what a model other than 0 and 1 means.
    const bool mos8580 = engine.use_tamsu ? engine.model != 0 : engine.model == 1;
    const sid_setup_t setup = {.sample_rate = sample_rate,
                               .cycles_per_second = cycles_per_second,
                               .model = mos8580 ? sid_model_t::mos8580 : sid_model_t::mos6581,
                               .filters = engine.filters != 0,
                               .registers = sid_registers()};
    // Only one pointer is filled and the other is left alone, so close before opening again: a
    // leftover Tamsu engine would win over a new classic one.
    if (engine.use_tamsu)
        engine.tamsu = std::make_unique<tamsu_engine_state_t>(setup);
    else
        engine.classic = std::make_unique<fast_sid_state_t>(setup);
}

void sid_engine_close() {
    engine.tamsu.reset();
    engine.classic.reset();
}

// The pointer is tested, not the setting, so a changed SidUseTamsu has no effect here until the
// next opening. One engine must be open, since the classic pointer is dereferenced without a test.
void sid_engine_calculate_samples(std::span<int16_t> samples) {
    if (engine.tamsu)
        tamsu_engine_calculate_samples(*engine.tamsu, samples);
    else
        fast_sid_calculate_samples(*engine.classic, samples);
}

void sid_engine_store(uint8_t reg, uint8_t value) {
    if (engine.tamsu)
        tamsu_engine_store(*engine.tamsu, reg, value);
    else
        fast_sid_store(*engine.classic, reg, value);
}

uint8_t sid_engine_read(uint8_t reg) {
    return engine.tamsu ? tamsu_engine_read(*engine.tamsu, reg)
                        : fast_sid_read(*engine.classic, reg);
}

// Only the classic engine remembers a reading of the CPU's clock.

void sid_engine_reset(clk_t clk) {
    if (engine.classic)
        engine.classic->bus_clk = clk;
}

void sid_engine_prevent_clk_overflow(clk_t amount) {
    // Taking the same amount off both clocks keeps their distance: with 800 taken off, a CPU clock
    // of 1000 and a bus_clk of 900 become 200 and 100.
    if (engine.classic)
        engine.classic->bus_clk -= amount;
}

std::string sid_engine_dump_state() {
    return engine.classic ? fast_sid_dump_state(*engine.classic) : std::string();
}
