/*
 * One sequence of transfers both saves and restores the registers; the flags, spread over three
 * fields, travel as one packed status byte.
 */
#include "core/cpu_regs.h"

#include "services/snapshot.h"

void cpu_regs_snapshot(snapshot_module_t& m, cpu_regs_t& regs) {
    snapshot_module_byte(m, regs.a);
    snapshot_module_byte(m, regs.x);
    snapshot_module_byte(m, regs.y);
    snapshot_module_byte(m, regs.sp);
    snapshot_module_word(m, regs.pc);

    uint8_t status = regs.status();
    snapshot_module_byte(m, status);
    if (m.reading())
        regs.set_status(status);
}
