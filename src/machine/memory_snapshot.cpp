// The snapshot modules "C64MEM" and "C64ROM".

#include "machine/memory.h"
#include "machine/memory_map.h"
#include "machine/reu.h"
#include "machine/rom.h"
#include "machine/rom_files.h"
#include "machine/traps.h"

namespace {

constexpr char mem_module_name[] = "C64MEM";
constexpr char rom_module_name[] = "C64ROM";
constexpr snapshot_version_t module_version = {0, 0};

// Both modules are held to exactly the same version, so a change to what either transfer function
// moves needs a new number in `module_version`.
bool is_readable(const snapshot_module_t& m) {
    return snapshot_module_fits(m, module_version, snapshot_rule_t::same_version, c64mem_log);
}

// Serves writing and reading alike, so the order of these calls is the format of the module. Two
// calls swapped would still load an older snapshot, but with the values in the wrong places.
void transfer_mem(snapshot_module_t& m) {
    snapshot_module_byte(m, pport.data);
    snapshot_module_byte(m, pport.dir);
    snapshot_module_byte(m, mem_exrom);
    snapshot_module_byte(m, mem_game);
    snapshot_module_byte_array(m, mem_ram);
}

void transfer_roms(snapshot_module_t& m) {
    snapshot_module_byte_array(m, mem_kernal_rom);
    snapshot_module_byte_array(m, mem_basic_rom);
    snapshot_module_byte_array(m, mem_chargen_rom);
}

bool mem_write_rom_snapshot_module(snapshot_t& snapshot) {
    const traps_lifted_t lifted;
    snapshot_module_t m = snapshot_module_create(snapshot, rom_module_name, module_version);
    transfer_roms(m);
    return snapshot_module_close(m);
}

bool mem_read_rom_snapshot_module(snapshot_t& snapshot) {
    auto m = snapshot_module_open(snapshot, rom_module_name);
    // A snapshot that was written without `extras.roms` has no such module, and the ROMs in use
    // then stay.
    if (!m)
        return true;
    // All three images or none: no reset would bring back a ROM that is half replaced.
    if (!is_readable(*m) ||
        m->remaining() < mem_kernal_rom.size() + mem_basic_rom.size() + mem_chargen_rom.size())
        return false;

    // By now the 8192 + 8192 + 4096 = 20480 bytes are known to be there. The guard must exist
    // before the images change, and it lasts until the checks are done.
    const traps_lifted_t lifted;
    transfer_roms(*m);
    mem_check_kernal_rom();
    mem_check_basic_rom();
    return snapshot_module_close(*m);
}

} // namespace

bool mem_write_snapshot_module(snapshot_t& snapshot, snapshot_extras_t extras) {
    snapshot_module_t m = snapshot_module_create(snapshot, mem_module_name, module_version);
    transfer_mem(m);
    return snapshot_module_close(m) && (!extras.roms || mem_write_rom_snapshot_module(snapshot)) &&
           reu_write_snapshot_module(snapshot);
}

bool mem_read_snapshot_module(snapshot_t& snapshot) {
    auto m = snapshot_module_open(snapshot, mem_module_name);
    if (!m || !is_readable(*m))
        return false;
    transfer_mem(*m);
    if (!snapshot_module_close(*m))
        return false;
    // The transfer replaced the port and the cartridge lines directly, so the configuration that
    // follows from them has to be selected again.
    mem_update_config();
    return mem_read_rom_snapshot_module(snapshot) && reu_read_snapshot_module(snapshot);
}
