#include "sound/sid/sid.h"

#include "machine/maincpu.h"
#include "services/log.h"
#include "services/run_mode.h"
#include "services/util.h"
#include "sound/sid/warnings.h"
#include "sound/sound.h"
#include "video/vicii/vic_ii.h"

namespace {

constexpr const char* snapshot_name = "SID";
constexpr snapshot_version_t snapshot_version = {1, 0};

struct {
    sid_registers_t registers{};
    uint8_t last_read = 0;
} sid;

/// Answers a read while no engine runs. Programs take voice 3 for a source of random numbers, and
/// some wait for it to change.
uint8_t read_without_sound(uint8_t reg) {
    if (reg == sid_pot_x || reg == sid_pot_y)
        return sid_pot_unconnected;
    sid_warn(sid_warning_t::read_without_sound);
    return reg == sid_osc3 || reg == sid_env3 ? util_random_byte() : 0;
}

} // namespace

void sid_reset() {
    sid.registers = {};
    sound_reset();
    for (uint8_t reg = 0; reg < sid_register_count; ++reg)
        sound_store(reg, 0);
    sid_warnings_reset();
}

uint8_t sid_read(uint16_t address) {
    const uint8_t reg = address % sid_register_count;
    vic_ii_catch_up(0);
    const std::optional<uint8_t> value = sound_read(reg);
    sid.last_read = value ? *value : read_without_sound(reg);
    return sid.last_read;
}

void sid_store(uint16_t address, uint8_t value) {
    const uint8_t reg = address % sid_register_count;
    sid.registers[reg] = value;
    if (psid_mode && reg > sid_env3)
        sid_warn(sid_warning_t::psid_registers);

    vic_ii_catch_up(maincpu_rmw_flag + 1);
    if (maincpu_rmw_flag == 1) {
        // A read-modify-write instruction writes back what it read, a cycle before its result.
        --maincpu_clk;
        sound_store(reg, sid.last_read);
        ++maincpu_clk;
    }
    sound_store(reg, value);
}

const sid_registers_t& sid_registers() {
    return sid.registers;
}

bool sid_write_snapshot_module(snapshot_t& snapshot) {
    snapshot_module_t m = snapshot_module_create(snapshot, snapshot_name, snapshot_version);
    snapshot_module_write_byte_array(m, sid.registers);
    return snapshot_module_close(m);
}

bool sid_read_snapshot_module(snapshot_t& snapshot) {
    // The engine will open again on the registers read here.
    sound_close();

    std::optional<snapshot_module_t> m = snapshot_module_open(snapshot, snapshot_name);
    if (!m)
        return false;
    // The module has had no minor version but its first, so "no part newer" is also "the same
    // minor version".
    if (!snapshot_version_fits(m->version, snapshot_version, snapshot_rule_t::no_part_newer)) {
        log_error(LOG_DEFAULT, "SID: %s\n",
                  snapshot_version_refusal(m->version, snapshot_version).c_str());
        return false;
    }
    snapshot_module_read_byte_array(*m, sid.registers);
    return snapshot_module_close(*m);
}
