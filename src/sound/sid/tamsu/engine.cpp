#include "sound/sid/tamsu/engine.h"

#include "services/log.h"
#include "sound/sound.h"

namespace {

/// Clocks the chip by the whole cycles in `cycles`.
void clock_chip(tamsu_engine_state_t& engine, double cycles) {
    const auto whole = static_cast<int32_t>(cycles);
    if (whole > 0) {
        tamsu_chip_clock_delta(engine.chip, whole);
        engine.sample_position -= whole;
    }
}

/// Brings the chip up to the CPU's cycle.
void catch_up(tamsu_engine_state_t& engine) {
    // The sum is a whole number but for rounding errors, which must not cost a cycle.
    constexpr double rounding_slack = 1.0 / 64;
    clock_chip(engine, sound_sample_position() * engine.cycles_per_sample + engine.sample_position +
                           rounding_slack);
}

} // namespace

tamsu_engine_state_t::tamsu_engine_state_t(const sid_setup_t& setup)
    : chip(setup.model, setup.filters),
      cycles_per_sample(static_cast<double>(setup.cycles_per_second) / setup.sample_rate) {
    log_info(LOG_DEFAULT, "Tamsu: Using %s emulation",
             setup.model == sid_model_t::mos6581 ? "MOS6581" : "MOS8580");
    for (uint8_t reg = 0; reg <= sid_mode_vol; ++reg)
        tamsu_chip_write(chip, reg, setup.registers[reg]);
}

void tamsu_engine_calculate_samples(tamsu_engine_state_t& engine, std::span<int16_t> samples) {
    for (int16_t& sample : samples) {
        engine.sample_position += engine.cycles_per_sample;
        clock_chip(engine, engine.sample_position);
        sample = tamsu_chip_output(engine.chip);
    }
}

void tamsu_engine_store(tamsu_engine_state_t& engine, uint8_t reg, uint8_t value) {
    catch_up(engine);
    tamsu_chip_write(engine.chip, reg, value);
}

uint8_t tamsu_engine_read(tamsu_engine_state_t& engine, uint8_t reg) {
    catch_up(engine);
    return tamsu_chip_read(engine.chip, reg);
}
